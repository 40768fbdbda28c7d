// mode_selection_test.cpp: the mode selection routes Survival and Levels through their lessons once
// and ignores Escape; How to play always opens the survival lesson.
#include <gtest/gtest.h>

#include "menus/game_harness.h"

namespace {

using rgtest::GameHarness;

class ModeSelection : public testing::Test {
protected:
    // A fatal assertion that fails in SetUp keeps the test body from running, so no test goes on
    // from the wrong screen. The mode selection is reached by pressing Play on the main menu, not
    // booted directly.
    void SetUp() override
    {
        ASSERT_TRUE(game.Screens().Boot("MainMenu"));
        ASSERT_TRUE(game.Press("Play"));
        ASSERT_EQ(game.ScreenName(), "GameModeSelectionScene");
    }
    GameHarness game{rgtest::SignedOut()};
};

TEST_F(ModeSelection, FirstSurvivalOpensTheLessonAndRecordsItTheSecondOpensTheBattle)
{
    // The recorded value is 0, so GetInt alone would not prove that anything was written. Checking
    // HasKey before and after the press shows that the press itself made the key.
    EXPECT_FALSE(game.Settings().HasKey("ShowHowToPlay"));
    ASSERT_TRUE(game.Press("Survival"));
    EXPECT_EQ(game.ScreenName(), "HowToPlayScene");
    EXPECT_TRUE(game.Settings().HasKey("ShowHowToPlay"));
    EXPECT_EQ(game.Settings().GetInt("ShowHowToPlay"), 0);

    // The settings belong to the harness and outlive the scene, so the second Survival press finds
    // the key left by the first.
    ASSERT_TRUE(game.Screens().Boot("GameModeSelectionScene"));
    ASSERT_TRUE(game.Press("Survival"));
    EXPECT_EQ(game.ScreenName(), "SampleScene");
}

TEST_F(ModeSelection, HowToPlayOnTheMainMenuOpensTheLessonEvenWhenRecorded)
{
    // The key is planted by hand, as if the lesson had been seen. The button must open the lesson
    // all the same and leave the value at 0.
    game.Settings().SetInt("ShowHowToPlay", 0);
    ASSERT_TRUE(game.Press("Back"));
    ASSERT_EQ(game.ScreenName(), "MainMenu");
    ASSERT_TRUE(game.Press("HowToPlay"));
    EXPECT_EQ(game.ScreenName(), "HowToPlayScene");
    EXPECT_EQ(game.Settings().GetInt("ShowHowToPlay"), 0);
}

TEST_F(ModeSelection, FirstLevelsOpensTheLevelsLessonTheSecondTheLevelSelectEvenWhenLeftEarly)
{
    EXPECT_FALSE(game.Settings().HasKey("ShowHowToPlayLevels"));
    ASSERT_TRUE(game.Press("Levels"));
    EXPECT_EQ(game.ScreenName(), "HowToPlayLevelsScene");
    EXPECT_TRUE(game.Settings().HasKey("ShowHowToPlayLevels"));
    EXPECT_EQ(game.Settings().GetInt("ShowHowToPlayLevels"), 0);

    // The lesson is left at once, before its end: it is not offered again.
    ASSERT_TRUE(game.Screens().Boot("GameModeSelectionScene"));
    ASSERT_TRUE(game.Press("Levels"));
    EXPECT_EQ(game.ScreenName(), "LevelSelectScene");
}

TEST_F(ModeSelection, EscapeGoesBackToTheMenuWithoutQuittingAsBackDoes)
{
    game.Screens().Engine().GetInput().Push({engine::InputEvent::Kind::KeyDown, 0, {}, "Escape"});
    // The key event is only queued by Push, so frames must run before its effect can be checked.
    game.Screens().Step(2);
    EXPECT_FALSE(game.Screens().Engine().QuitRequested());
    EXPECT_EQ(game.ScreenName(), "MainMenu");
    ASSERT_TRUE(game.Press("Play"));
    ASSERT_TRUE(game.Press("Back"));
    EXPECT_EQ(game.ScreenName(), "MainMenu");
}

}  // namespace
