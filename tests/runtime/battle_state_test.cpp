// battle_state_test.cpp: the battle state hash on the real survival screen: one value for one state,
// and another as soon as any part it covers changes (score, hearts, a ninja's leap, the power-up,
// the generator).
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "battle/game_script.h"
#include "battle/helper_script.h"
#include "battle/ninja_script.h"
#include "engine/clip.h"
#include "runtime/battle_state.h"
#include "support/screen_harness.h"

namespace {

// One row of the parameter table: the name becomes the test's suffix, and apply alters a settled
// battle in place. Each row touches a single part, so a failing row names the part the hash
// missed.
struct Change {
    const char* name;
    std::function<void(rgtest::ScreenHarness&)> apply;
};
// GoogleTest finds this by argument-dependent lookup and prints the name instead of the struct's
// raw bytes.
void PrintTo(const Change& c, std::ostream* out) { *out << c.name; }

// Dereferences the lookup directly, so call it only after SampleScene has booted.
game::GameScript& Survival(rgtest::ScreenHarness& h) { return *h.Get<game::GameScript>("Scene"); }

/// The survival battle after its count, before the first ninja: nothing moves but the clocks.
std::optional<std::uint64_t> Settled(rgtest::ScreenHarness& h)
{
    // EXPECT, because ASSERT returns void and cannot be used in a function that returns a value.
    EXPECT_TRUE(h.Boot("SampleScene"));
    h.StepFor(1);
    return game::BattleStateHash(h.Screen());
}

class TheBattleStateHash : public testing::TestWithParam<Change> {};

TEST_P(TheBattleStateHash, ChangesWithEachPartItCovers)
{
    rgtest::ScreenHarness first, second;
    const auto before = Settled(first);
    // Two empty optionals compare equal, so without this check the next line would also pass when
    // neither screen gave a hash.
    ASSERT_TRUE(before);
    EXPECT_EQ(Settled(second), before) << "one state, one hash";
    // No frame is stepped after the change, so the hash must differ through the change itself and
    // not through moving clocks.
    GetParam().apply(second);
    EXPECT_NE(game::BattleStateHash(second.Screen()), before);
}
INSTANTIATE_TEST_SUITE_P(
    Parts, TheBattleStateHash,
    testing::Values(Change{"Score", [](rgtest::ScreenHarness& h) { Survival(h).Score += 1; }},
                    Change{"ExtraScore", [](rgtest::ScreenHarness& h) { Survival(h).ExtraScore += 5; }},
                    Change{"Hearts", [](rgtest::ScreenHarness& h) { Survival(h).HitsLeft -= 1; }},
                    Change{"Generator", [](rgtest::ScreenHarness& h) { Survival(h).random.Next(); }},
                    Change{"NinjaLeaps",
                           [](rgtest::ScreenHarness& h) {
                               h.Get<game::NinjaScript>("NinjaLL")->MoveNinja(game::NinjaType::Normal);
                           }},
                    Change{"PowerUp",
                           [](rgtest::ScreenHarness& h) { h.Get<game::HelperScript>("helper")->HelperType = 2; }}),
    [](const testing::TestParamInfo<Change>& tested) { return std::string(tested.param.name); });

TEST(TheBattleStateHash, TellsTheKindOfANinjaOnTheSameLeap)
{
    rgtest::ScreenHarness normal, doubleHit;
    Settled(normal);
    Settled(doubleHit);
    normal.Get<game::NinjaScript>("NinjaLL")->MoveNinja(game::NinjaType::Normal);
    doubleHit.Get<game::NinjaScript>("NinjaLL")->MoveNinja(game::NinjaType::DoubleHit);
    normal.Step(1);
    doubleHit.Step(1);
    // The same clip on both sides rules out the animation as the source of the difference, leaving
    // the ninja's kind to tell the hashes apart.
    EXPECT_EQ(normal.Get<engine::ClipPlayer>("NinjaLL")->CurrentClip(),
              doubleHit.Get<engine::ClipPlayer>("NinjaLL")->CurrentClip());
    EXPECT_NE(game::BattleStateHash(normal.Screen()), game::BattleStateHash(doubleHit.Screen()));
}

TEST(TheBattleStateHash, IsNothingOffABattle)
{
    rgtest::ScreenHarness h;
    ASSERT_TRUE(h.Boot("MainMenu"));
    EXPECT_FALSE(game::BattleStateHash(h.Screen()));
    // The fold takes a screen without a battle and a null screen alike: neither counts as a frame.
    game::BattleStateFold fold;
    fold.Add(&h.Screen());
    fold.Add(nullptr);
    EXPECT_EQ(fold.Frames(), 0);
}

}  // namespace
