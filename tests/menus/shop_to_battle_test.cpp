// shop_to_battle_test.cpp: from the main menu through the shop to a survival battle, headless and
// through the real controls: the warrior bought and selected is the one who fights.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/skeleton.h"
#include "menus/game_harness.h"

namespace {

using rgtest::GameHarness;

TEST(ShopToBattle, TheWarriorBoughtAndSelectedFightsInTheNextSurvivalBattle)
{
    GameHarness game(rgtest::SignedOut());
    game.Settings().SetInt("PlayerCoins", 4000);
    game.Settings().SetInt("ShowHowToPlay", 0);  // the lesson was seen: Survival opens the battle
    ASSERT_TRUE(game.Screens().Boot("MainMenu"));
    for (const char* control : {"Shop", "Next", "BuySamurai", "SelectSamurai", "Home", "Play"})
        ASSERT_TRUE(game.Press(control)) << control;
    const auto mark = game.Screens().LogMark();
    ASSERT_TRUE(game.Press("Survival"));
    ASSERT_EQ(game.ScreenName(), "SampleScene");
    EXPECT_EQ(game.Settings().GetInt("PlayerCoins"), 0);
    EXPECT_EQ(game.Settings().GetString("PurchasedSkins"), "2");

    auto* samurai = game.Screens().Get<engine::Skeleton>("Samurai");
    ASSERT_NE(samurai, nullptr);
    EXPECT_EQ(samurai->SkinName(), "RedArmoredSamurai");
    // The samurai's start logs the skin it wears.
    const auto lines = game.Screens().LogSince(mark);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "RedArmoredSamurai"), lines.end());
    // A tap swings the armoured attack.
    game.Screens().StepFor(4);
    game.Screens().Tap({-400, 300});
    EXPECT_EQ(samurai->CurrentAnimation(), "ArmoredAttack");
}

}  // namespace
