// missing_object_test.cpp: a battle screen that misnames one object the actors need runs on: one log
// line names the screen, the behaviour and the object, that behaviour stops, and nothing crashes.
#include <set>
#include <string>

#include "assets_copy.h"
#include "battle/simulated_player.h"
#include "battle_test.h"

namespace battletest {

namespace {

struct Misnamed {
    const char* object;
    /// The behaviour that needs it, as its log line names it.
    const char* behaviour;
};

void PrintTo(const Misnamed& c, std::ostream* out) { *out << c.object << " (needed by " << c.behaviour << ")"; }

/// Holds the assets with the object renamed; a base of the fixture, so they are there before its engine
/// is made.
struct WithMisnamedAssets : WithAssetsCopy, testing::WithParamInterface<Misnamed> {
    WithMisnamedAssets() { assets.RenameActor(GetParam().object); }
};

class MissingObject : public WithMisnamedAssets, public BattleTest {
protected:
    MissingObject() : BattleTest(assets.Options()) {}
};

}  // namespace

TEST_P(MissingObject, IsOneLogLineAndTheBattleRunsOn)
{
    Boot();
    h.StepFor(14);  // the countdown, three strikes that cut the rope, the first power-up
    const std::string wanted = std::string("Screen SampleScene: ") + GetParam().behaviour;
    const auto lines = h.LogLinesWith(std::string("stopped: no object named \"") + GetParam().object + "\"");
    ASSERT_FALSE(lines.empty()) << "no line names the missing " << GetParam().object;
    EXPECT_EQ(lines[0].rfind(wanted, 0), 0u) << lines[0];
    // Each behaviour that needs it says so once, however often it would have looked.
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), lines.size());
}

INSTANTIATE_TEST_SUITE_P(BattleActors, MissingObject,
                         testing::Values(Misnamed{"WaveText", "GameScript"}, Misnamed{"heart1", "NinjaScript"},
                                         Misnamed{"pausePopup", "CheckClicks"}, Misnamed{"wornRope2", "GameScript"}),
                         [](const testing::TestParamInfo<Misnamed>& tested) {
                             return std::string(tested.param.object);
                         });

/// The power-up's icon gone: the survival controller stops at the first power-up it would show.
class WithoutTheHelperIcon : public WithAssetsCopy, public BattleTest {
protected:
    WithoutTheHelperIcon() : BattleTest((assets.RemoveActor("helperIcon"), assets.Options())) {}
};

TEST_F(WithoutTheHelperIcon, TheStoppedControllerSendsNoNinjaAfterItsStopLine)
{
    Boot();
    game::SimulatedPlayer player(0.3);  // keeps the samurai standing past the first power-up
    for (long frame = 0; frame < 40 * 60 && h.Screen().Name() == "SampleScene"; ++frame) {
        player.BeforeFrame(h.Engine());
        h.Step(1);
    }
    const auto lines = h.LogSince(0);
    const auto stop = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("GameScript on \"Scene\" stopped: no child 2 under \"helper\"") != std::string::npos;
    });
    ASSERT_NE(stop, lines.end()) << "the controller did not stop";
    EXPECT_GT(std::count_if(lines.begin(), stop, [](const std::string& l) { return l.rfind("Move :", 0) == 0; }), 0);
    EXPECT_EQ(std::count_if(stop, lines.end(), [](const std::string& l) { return l.rfind("Move :", 0) == 0; }), 0)
        << "ninjas were sent after the controller stopped";
}

}  // namespace battletest
