// pause_exits_test.cpp: the pause popup's ways out lead to real screens, and none leaves the game
// frozen: Replay, ReplayLevels, Home and LevelsMenu from a paused battle.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "menus/game_harness.h"

namespace {

using rgtest::GameHarness;

struct PauseExitCase {
    const char* name;
    const char* battle;
    const char* operation;
    const char* screen;
};
void PrintTo(const PauseExitCase& c, std::ostream* out) { *out << c.name; }
class PauseExits : public testing::TestWithParam<PauseExitCase> {};

TEST_P(PauseExits, LeadToTheirScreenAndUnfreezeTime)
{
    GameHarness game(rgtest::SignedOut());
    game.Settings().SetString("CurrentLevelNumber", "1");
    ASSERT_TRUE(game.Screens().Boot(GetParam().battle));
    game.Screens().StepFor(4);
    ASSERT_TRUE(game.Press("PauseGame"));
    ASSERT_EQ(game.Screens().Engine().GetTime().timeScale, 0);
    const int loads = game.Screens().Engine().ScreenLoads();
    // The popup's own control: a level's popup replays through ReplayLevels.
    ASSERT_TRUE(game.Press(GetParam().operation));
    EXPECT_EQ(game.Screens().Engine().ScreenLoads(), loads + 1);
    EXPECT_EQ(game.ScreenName(), GetParam().screen);
    EXPECT_EQ(game.Screens().Engine().GetTime().timeScale, 1);
}
INSTANTIATE_TEST_SUITE_P(
    Exits, PauseExits,
    testing::Values(PauseExitCase{"SurvivalReplay", "SampleScene", "Replay", "SampleScene"},
                    PauseExitCase{"SurvivalHome", "SampleScene", "Home", "MainMenu"},
                    PauseExitCase{"LevelReplayLevels", "LevelScene", "ReplayLevels", "LevelScene"},
                    PauseExitCase{"LevelLevelsMenu", "LevelScene", "LevelsMenu", "LevelSelectScene"},
                    PauseExitCase{"LevelHome", "LevelScene", "Home", "MainMenu"}),
    [](const testing::TestParamInfo<PauseExitCase>& tested) { return std::string(tested.param.name); });

}  // namespace
