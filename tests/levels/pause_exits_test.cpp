// pause_exits_test.cpp: the pause popup's ways out lead to real screens, and none leaves the game
// frozen: Replay, ReplayLevels, Home and LevelsMenu from a paused battle.
#include <gtest/gtest.h>

#include <string>

#include "engine/behaviour.h"
#include "engine/engine.h"
#include "menus/game_harness.h"

namespace {

using rgtest::GameHarness;

struct ExitCase {
    const char* operation;
    const char* screen;
};
void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.operation; }
class PauseExits : public testing::TestWithParam<ExitCase> {};

TEST_P(PauseExits, LeadToTheirScreenAndUnfreezeTime)
{
    GameHarness game(rgtest::SignedOut());
    game.Settings().SetString("CurrentLevelNumber", "1");
    ASSERT_TRUE(game.Screens().Boot("SampleScene"));
    game.Screens().StepFor(4);
    ASSERT_TRUE(game.Press("PauseGame"));
    ASSERT_EQ(game.Screens().Engine().GetTime().timeScale, 0);
    // The popup's own controls call these; the survival popup shows Replay, a level's ReplayLevels.
    ASSERT_TRUE(engine::InvokeOperation(*game.Screens().Find("pausePopup"), GetParam().operation));
    game.Screens().Step(1);
    EXPECT_EQ(game.ScreenName(), GetParam().screen);
    EXPECT_EQ(game.Screens().Engine().GetTime().timeScale, 1);
}
INSTANTIATE_TEST_SUITE_P(Exits, PauseExits,
                         testing::Values(ExitCase{"Replay", "SampleScene"}, ExitCase{"ReplayLevels", "LevelScene"},
                                         ExitCase{"Home", "MainMenu"}, ExitCase{"LevelsMenu", "LevelSelectScene"}),
                         [](const testing::TestParamInfo<ExitCase>& info) {
                             return std::string(info.param.operation);
                         });

}  // namespace
