// house_ad_test.cpp: our house ads promote what the player has not tried yet, and the card's own
// button goes there (through the lesson for a mode never played) while Close only closes.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/components.h"
#include "engine/engine.h"
#include "engine/synthetic_input.h"
#include "menus/game_harness.h"

namespace {

// Sets up what a player has tried, earned and bought, shows the house ad over the score screen and
// checks its text and where its two buttons lead. Each case runs through both tests: ShowCard
// writes the settings, boots the screen and opens the overlay, and Tap then works on the overlay's
// own objects, so it has to come after ShowCard. A CardCase holds the stored state first and the
// expected title, action and target screen after it.
struct CardCase {
    const char* name;
    const char* gameMode;
    bool triedSurvival;
    bool triedLevels;
    int coins;
    const char* purchased;
    const char* title;
    const char* action;
    const char* leadsTo;
};
void PrintTo(const CardCase& c, std::ostream* out) { *out << c.name; }

class HouseAdCard : public testing::TestWithParam<CardCase> {
protected:
    /// The card shown over the score screen, as at the end of a battle.
    void ShowCard()
    {
        const CardCase& c = GetParam();
        engine::Settings& settings = game.Settings();
        settings.SetString("GameMode", c.gameMode);
        if (c.triedSurvival) settings.SetInt("ShowHowToPlay", 0);
        if (c.triedLevels) settings.SetInt("ShowHowToPlayLevels", 0);
        settings.SetInt("PlayerCoins", c.coins);
        settings.SetString("PurchasedSkins", c.purchased);
        ASSERT_TRUE(game.Screens().Boot("ScoreScene"));
        game.Screens().Engine().ShowOverlay("HouseAd");
        game.Screens().Step(1);
        ASSERT_NE(game.Screens().Engine().Overlay(), nullptr);
    }
    std::string Text(const char* object)
    {
        return game.Screens().Engine().Overlay()->Find(object)->Get<engine::Text>()->text;
    }
    void Tap(const char* object)
    {
        const engine::GameObject& control = *game.Screens().Engine().Overlay()->Find(object);
        // The centre is taken in the control's own rectangle and carried to canvas space by its
        // matrix, so the tap lands wherever the card places the button.
        engine::TouchCanvasPoint(game.Screens().Engine(), control.CanvasMatrix().Apply(control.LocalRect().Center()),
                                 true, true);
        game.Screens().Step(2);
    }

    rgtest::GameHarness game{rgtest::SignedOut()};
};

TEST_P(HouseAdCard, PromotesWhatIsUntriedAndItsButtonGoesThere)
{
    ShowCard();
    EXPECT_EQ(Text("houseAdTitle"), GetParam().title);
    EXPECT_EQ(Text("houseAdGoLabel"), GetParam().action);
    Tap("houseAdGo");
    EXPECT_EQ(game.Screens().Engine().Overlay(), nullptr);
    EXPECT_EQ(game.ScreenName(), GetParam().leadsTo);
    // A lesson it opens is marked as seen, as the mode selection marks it.
    const std::string to = GetParam().leadsTo;
    // Only the untried cases lead to a lesson, and ShowCard left that lesson's key out, so a key
    // found here was written by the button.
    if (to == "HowToPlayScene") {
        EXPECT_TRUE(game.Settings().HasKey("ShowHowToPlay"));
    }
    if (to == "HowToPlayLevelsScene") {
        EXPECT_TRUE(game.Settings().HasKey("ShowHowToPlayLevels"));
    }
}

TEST_P(HouseAdCard, CloseOnlyCloses)
{
    ShowCard();
    Tap("houseAdClose");
    EXPECT_EQ(game.Screens().Engine().Overlay(), nullptr);
    // The score screen stays loaded under the overlay throughout, so closing returns to it.
    EXPECT_EQ(game.ScreenName(), "ScoreScene");
}

// An untried mode wins over the shop even at 9000 coins. With both tried, 4210 coins bring up
// Sorabane while nothing is owned; with "2" owned the same sum buys nothing and the card turns to
// the other mode, while 7000 brings up The White Samurai. The other mode follows GameMode:
// Survival leads to levels, Levels to survival.
INSTANTIATE_TEST_SUITE_P(Cards, HouseAdCard,
                         testing::Values(CardCase{"AfterSurvivalLevelsUntried", "Survival", true, false, 9000, "",
                                                  "Ropeguard: Levels", "Try levels", "HowToPlayLevelsScene"},
                                         CardCase{"AfterLevelsSurvivalUntried", "Levels", false, true, 9000, "",
                                                  "Ropeguard: Survival", "Try survival", "HowToPlayScene"},
                                         CardCase{"BothTriedAWarriorAffordable", "Survival", true, true, 4210, "",
                                                  "Sorabane awaits", "To the shop", "ShopScene"},
                                         CardCase{"BothTriedTheNextOneOwned", "Levels", true, true, 7000, "2",
                                                  "The White Samurai awaits", "To the shop", "ShopScene"},
                                         CardCase{"BothTriedNothingAffordableAfterSurvival", "Survival", true, true,
                                                  4210, "2", "Ropeguard: Levels", "Play levels", "LevelSelectScene"},
                                         CardCase{"BothTriedNothingAffordableAfterLevels", "Levels", true, true, 0, "",
                                                  "Ropeguard: Survival", "Play survival", "SampleScene"}),
                         [](const testing::TestParamInfo<CardCase>& tested) { return std::string(tested.param.name); });

}  // namespace
