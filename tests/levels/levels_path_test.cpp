// levels_path_test.cpp: the whole levels path through the real controls, headless: the main menu, the
// levels lesson, the level select, level 1 won by the simulated player, the level end and back to the
// level select showing the stars kept.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "battle/simulated_player.h"
#include "engine/components.h"
#include "menus/game_harness.h"

namespace {

using rgtest::GameHarness;

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(LevelsPath, FromTheMainMenuThroughTheLessonToAWonLevelOneAndBackToItsStars)
{
    GameHarness game(rgtest::SignedOut());
    ASSERT_TRUE(game.Screens().Boot("MainMenu"));
    ASSERT_TRUE(game.Press("Play"));
    ASSERT_TRUE(game.Press("Levels"));
    ASSERT_EQ(game.ScreenName(), "HowToPlayLevelsScene");

    game.Screens().StepFor(3);
    ASSERT_TRUE(game.Screens().TapObject("NinjaRRHitbox"));
    game.Screens().StepFor(5.5);
    ASSERT_TRUE(game.Screens().TapObject("touchToPlayPill"));
    ASSERT_EQ(game.ScreenName(), "LevelSelectScene");
    EXPECT_EQ(game.Settings().GetString("GameMode"), "HowToPlayLevels");

    ASSERT_TRUE(game.Screens().TapObject("level1Banner"));
    ASSERT_EQ(game.ScreenName(), "LevelScene");
    EXPECT_EQ(game.Settings().GetString("CurrentLevelNumber"), "1");

    game::SimulatedPlayer bot(0.35);
    for (int frame = 0; frame < 600 * 60 && game.ScreenName() == "LevelScene"; ++frame) {
        bot.BeforeFrame(game.Screens().Engine());
        game.Screens().Step(1);
    }
    ASSERT_EQ(game.ScreenName(), "LevelEndScene");
    EXPECT_EQ(game.Settings().GetString("GameMode"), "Levels");
    const std::string stars = game.Settings().GetString("CurrentLevelStars");
    ASSERT_TRUE(stars == "1" || stars == "2" || stars == "3") << "stars \"" << stars << "\"";
    EXPECT_EQ(game.Screens().Get<engine::Text>("levelStatus")->text, "level completed");

    // Straight on to the level select, which reads the progress after the result has landed.
    ASSERT_TRUE(game.Press("LevelsMenu"));
    ASSERT_EQ(game.ScreenName(), "LevelSelectScene");
    EXPECT_EQ(ReadFile(game.Screens().DataFolder() / "playerLevels.json"),
              R"({"Levels":[{"levelNumber":1,"levelStars":)" + stars + "}]}");
    const int earned = std::stoi(stars);
    const char* sides[] = {"left", "middle", "right"};
    for (int i = 0; i < 3; ++i) {
        const std::string side = sides[i];
        EXPECT_TRUE(game.Screens().Get<engine::Image>("level1" + side + "EmptyStar")->enabled) << side;
        EXPECT_EQ(game.Screens().Get<engine::Image>("level1" + side + "GoldenStar")->enabled, i < earned) << side;
    }
    EXPECT_TRUE(game.Screens().Get<engine::Button>("level2Banner")->enabled);
    EXPECT_FALSE(game.Screens().Get<engine::Image>("level2Lock")->enabled);
    EXPECT_FALSE(game.Screens().Get<engine::Button>("level3Banner")->enabled);
}

}  // namespace
