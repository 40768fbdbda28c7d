// juice_test.cpp: the battle's feedback: a "+1" rising where a kill scores, "+5" where the power-up was
// taken, a red flash and the samurai's flinch when a strike lands; none of it changes the battle.
#include <optional>

#include "battle/battle_juice.h"
#include "battle_test.h"
#include "engine/object.h"

namespace battletest {
namespace {

constexpr engine::Vec2 kJuiceSpot{300, 100};

/// The floating number showing `text`, if one is up.
const engine::GameObject* PopupShowing(rgtest::ScreenHarness& h, const std::string& text)
{
    for (const auto& child : h.Find("battleJuice")->Children())
        if (child->IsActive() && child->Get<engine::Text>()->text == text) return child.get();
    return nullptr;
}

void Hold(rgtest::ScreenHarness& h, game::NinjaScript& ninja, const char* name)
{
    ninja.MoveNinja(game::NinjaType::Normal);
    h.Get<engine::ClipPlayer>(name)->Stop();
    h.Find(name)->SetAnchoredPosition({kJuiceSpot.x, kJuiceSpot.y - 140});  // the hit box's centre on the spot
}

TEST_F(BattleTest, AKillShowsAPlusOneRisingFromTheNinjaThatFades)
{
    Boot();
    Hold(h, Ninja("NinjaRL"), "NinjaRL");
    const engine::Vec2 ninjaAt = CentreOf("NinjaRLHitbox");
    h.Tap(ninjaAt);
    ASSERT_EQ(Game().Score, 1);
    const engine::GameObject* popup = PopupShowing(h, "+1");
    ASSERT_NE(popup, nullptr);
    const engine::Vec2 shown = popup->rect.anchoredPosition;
    EXPECT_NEAR(shown.x, ninjaAt.x, 1);
    EXPECT_NEAR(shown.y, ninjaAt.y, 40);
    h.StepFor(0.5);
    EXPECT_GT(popup->rect.anchoredPosition.y, shown.y + 60) << "it rises";
    EXPECT_LT(popup->Get<engine::Text>()->color.a, 1) << "and fades";
    h.StepFor(0.5);
    EXPECT_EQ(PopupShowing(h, "+1"), nullptr) << "gone after " << game::BattleJuice::kPopupSeconds << " s";
}

TEST_F(BattleTest, TheFivePointPowerUpShowsPlusFiveWhereItWasTapped)
{
    Boot();
    h.Find("helper")->SetAnchoredPosition({kJuiceSpot.x, kJuiceSpot.y + 540});  // anchored to the bottom edge
    h.Step();
    h.Get<game::HelperScript>("helper")->HelperType = 1;
    h.Tap(kJuiceSpot);
    ASSERT_EQ(Game().ExtraScore, 5);
    const engine::GameObject* popup = PopupShowing(h, "+5");
    ASSERT_NE(popup, nullptr);
    EXPECT_NEAR(popup->rect.anchoredPosition.x, kJuiceSpot.x, 1);
    EXPECT_EQ(PopupShowing(h, "+1"), nullptr) << "no kill was made";
}

TEST_F(BattleTest, KillAllCreditsNoNumbers)
{
    Boot();
    Hold(h, Ninja("NinjaRR"), "NinjaRR");
    Game().KillAllEnemies();
    h.Step(2);
    EXPECT_EQ(PopupShowing(h, "+1"), nullptr);
}

TEST_F(BattleTest, ALandedStrikeFlashesRedAndTheSamuraiFlinchesThenStandsAsBefore)
{
    Boot();
    const engine::Image& flash = ImageOf("strikeFlash");
    EXPECT_EQ(flash.color.a, 0);
    Ninja("NinjaRL").MoveNinja(game::NinjaType::Normal);
    for (int frame = 0; frame < 200 && Game().HitsLeft == 3; ++frame) h.Step();
    ASSERT_EQ(Game().HitsLeft, 2) << "the strike landed";
    h.Step();  // seen by the next frame's routines
    EXPECT_GT(flash.color.a, 0.2f);
    const engine::RectTransform& samurai = h.Find("Samurai")->rect;
    EXPECT_NE(samurai.scale, (engine::Vec2{1, 1})) << "squashed by the blow";
    h.StepFor(0.15);
    EXPECT_NE(samurai.rotation, 0) << "knocked about";
    h.StepFor(0.3);
    EXPECT_EQ(flash.color.a, 0);
    EXPECT_EQ(samurai.scale, (engine::Vec2{1, 1}));
    EXPECT_EQ(samurai.rotation, 0);
    EXPECT_EQ(samurai.anchoredPosition, (engine::Vec2{0, -170})) << "never moved";
}

}  // namespace
}  // namespace battletest
