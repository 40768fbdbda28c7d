// back_test.cpp: Back (Escape, the phone's Back key) works on every screen as phone players expect:
// a battle pauses and resumes, every other screen goes where its back or home control goes, and the
// main menu quits.
#include <gtest/gtest.h>

#include <string>

#include "battle/check_clicks.h"
#include "engine/engine.h"
#include "menus/game_harness.h"

namespace {

// Sends Escape to the real screens and checks where the game ends up. Each test boots a screen on
// a signed-out game, lets it run first where that matters, and goes through PressBack, which
// pushes only a key-down and then runs three frames, enough for a battle to turn it into a tap and
// for another screen to leave. Where a second press is expected to do something different, the
// test checks the state between the two.
void PressBack(rgtest::GameHarness& game)
{
    game.Screens().Engine().GetInput().Push({engine::InputEvent::Kind::KeyDown, 0, {}, "Escape"});
    game.Screens().Step(3);  // in a battle the key becomes a tap on the pause control: down, then up
}

struct BackCase {
    const char* screen;
    const char* leadsTo;
};

void PrintTo(const BackCase& c, std::ostream* out) { *out << c.screen; }

class BackKey : public testing::TestWithParam<BackCase> {};

TEST_P(BackKey, GoesWhereTheScreensBackOrHomeControlGoes)
{
    rgtest::GameHarness game(rgtest::SignedOut());
    ASSERT_TRUE(game.Screens().Boot(GetParam().screen));
    // Half a second passes first, so the key meets a screen that is already running.
    game.Screens().StepFor(0.5);
    PressBack(game);
    EXPECT_EQ(game.ScreenName(), GetParam().leadsTo);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, BackKey,
    testing::Values(BackCase{"GameModeSelectionScene", "MainMenu"}, BackCase{"ShopScene", "MainMenu"},
                    BackCase{"LeaderboardScene", "MainMenu"}, BackCase{"LevelSelectScene", "GameModeSelectionScene"},
                    BackCase{"HowToPlayScene", "MainMenu"}, BackCase{"HowToPlayLevelsScene", "MainMenu"},
                    BackCase{"ScoreScene", "MainMenu"}, BackCase{"LevelEndScene", "MainMenu"}),
    [](const testing::TestParamInfo<BackCase>& tested) { return std::string(tested.param.screen); });

// Level 9 with two stars brings the prompt up at y 0. The first press moves it away and stays, the
// second leaves for the main menu. The prompt reference is used only until that second press,
// after which its screen is gone.
TEST(BackKeyOnTheRatingPrompt, ClosesThePromptBeforeLeavingTheLevelEnd)
{
    rgtest::GameHarness game(rgtest::SignedOut());
    game.Settings().SetString("CurrentLevelNumber", "9");
    game.Settings().SetString("CurrentLevelStars", "2");
    ASSERT_TRUE(game.Screens().Boot("LevelEndScene"));
    game.Screens().StepFor(0.5);
    const engine::GameObject& prompt = *game.Screens().Find("rateUsPopup");
    ASSERT_EQ(prompt.rect.anchoredPosition.y, 0) << "the prompt is up after level 9";
    PressBack(game);
    EXPECT_EQ(game.ScreenName(), "LevelEndScene");
    EXPECT_NE(prompt.rect.anchoredPosition.y, 0) << "closed";
    EXPECT_FALSE(game.Settings().HasKey("PlayerRatedAlready")) << "closing is not rating";
    PressBack(game);
    EXPECT_EQ(game.ScreenName(), "MainMenu");
}

class BackInABattle : public testing::TestWithParam<const char*> {};

TEST_P(BackInABattle, PausesItAndThenResumesIt)
{
    rgtest::GameHarness game(rgtest::SignedOut());
    game.Settings().SetString("CurrentLevelNumber", "1");
    ASSERT_TRUE(game.Screens().Boot(GetParam()));
    game.Screens().StepFor(3.5);  // the countdown brings the pause button into place
    PressBack(game);
    // Fetched once and used through the resume, which stays on the same loaded screen.
    auto* clicks = game.Screens().Get<game::CheckClicks>("Canvas");
    ASSERT_TRUE(clicks);
    EXPECT_TRUE(clicks->IsGamePaused);
    EXPECT_EQ(game.Screens().Engine().GetTime().timeScale, 0);
    PressBack(game);
    // Resuming takes time: the flag and the time scale are checked only after three seconds,
    // longer than the countdown.
    game.Screens().StepFor(3);  // the resume countdown, "2" and "1"
    EXPECT_FALSE(clicks->IsGamePaused);
    EXPECT_EQ(game.Screens().Engine().GetTime().timeScale, 1);
    EXPECT_EQ(game.ScreenName(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Battles, BackInABattle, testing::Values("SampleScene", "LevelScene"),
                         [](const testing::TestParamInfo<const char*>& tested) { return std::string(tested.param); });

TEST(BackKeyOnTheMainMenu, Quits)
{
    rgtest::GameHarness game(rgtest::SignedOut());
    ASSERT_TRUE(game.Screens().Boot("MainMenu"));
    PressBack(game);
    EXPECT_TRUE(game.Screens().Engine().QuitRequested());
}

}  // namespace
