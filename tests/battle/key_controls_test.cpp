// key_controls_test.cpp: the battle on keys and a pad, through the same taps a finger makes: the four
// attack spots, the power-up, pause and resume.
#include "battle/key_controls.h"
#include "battle_test.h"
#include "engine/engine.h"
#include "engine/key_names.h"
#include "engine/object.h"

namespace battletest {
namespace {

void Press(rgtest::ScreenHarness& h, const std::string& key)
{
    h.Engine().GetInput().Push({engine::InputEvent::Kind::KeyDown, 0, {}, key});
    h.Step(3);  // the key, the tap it queues, its release
}

struct SpotCase {
    const char* key;
    const char* ninja;
};
void PrintTo(const SpotCase& c, std::ostream* os) { *os << c.key << " " << c.ninja; }

class KeySpots : public BattleTest, public testing::WithParamInterface<SpotCase> {};

TEST_P(KeySpots, KillTheNinjaOnItsWay)
{
    Boot();
    auto& ninja = Ninja(GetParam().ninja);
    ninja.MoveNinja(game::NinjaType::Normal);
    h.StepFor(0.3);  // well into the view, not yet striking
    Press(h, GetParam().key);
    EXPECT_EQ(Game().Score, 1);
    EXPECT_EQ(h.Get<engine::Skeleton>(GetParam().ninja)->CurrentAnimation(), "die");
}

INSTANTIATE_TEST_SUITE_P(Keys, KeySpots,
                         testing::Values(SpotCase{"D", "NinjaLL"}, SpotCase{"F", "NinjaLR"}, SpotCase{"J", "NinjaRL"},
                                         SpotCase{"K", "NinjaRR"}, SpotCase{engine::keys::kPadLB, "NinjaLL"},
                                         SpotCase{engine::keys::kPadLT, "NinjaLR"},
                                         SpotCase{engine::keys::kPadRT, "NinjaRL"},
                                         SpotCase{engine::keys::kPadRB, "NinjaRR"}),
                         [](const testing::TestParamInfo<SpotCase>& tested) {
                             return std::string(tested.param.key) + "_" + tested.param.ninja;
                         });

TEST_F(BattleTest, ASpotKeyWithNobodyThereSwingsThatWayAndScoresNothing)
{
    Boot();
    Press(h, "K");
    EXPECT_EQ(h.Find("Samurai")->rect.rotationY, 180) << "turned to the right";
    Press(h, "D");
    EXPECT_EQ(h.Find("Samurai")->rect.rotationY, 0) << "turned to the left";
    EXPECT_EQ(Game().Score, 0);
    EXPECT_EQ(Game().HitsLeft, 3);
}

TEST_F(BattleTest, SpaceTakesThePowerUpWhenItIsUp)
{
    Boot();
    h.Get<game::HelperScript>("helper")->HelperType = 1;
    Press(h, engine::keys::kSpace);
    EXPECT_EQ(Game().ExtraScore, 0) << "down out of view, it is not there to take";
    h.Find("helper")->SetAnchoredPosition({300, 640});  // anchored to the bottom edge: in view
    Press(h, engine::keys::kSpace);
    EXPECT_EQ(Game().ExtraScore, 5);
}

TEST_F(BattleTest, PPausesAndResumesAsThePadsStartDoes)
{
    Boot();
    h.StepFor(4);  // the start countdown is over and the pause button shows
    Press(h, "P");
    ASSERT_TRUE(Clicks().IsGamePaused);
    EXPECT_EQ(h.Find("pausePopup")->rect.anchoredPosition.y, 0);
    Press(h, engine::keys::kPadStart);
    EXPECT_EQ(h.Find("pausePopup")->rect.anchoredPosition.y, 2000) << "resuming: the popup goes, the countdown runs";
    h.StepFor(3);
    EXPECT_FALSE(Clicks().IsGamePaused);
}

}  // namespace
}  // namespace battletest
