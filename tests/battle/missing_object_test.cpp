// missing_object_test.cpp: a battle screen that misnames one object the actors need runs on: one log
// line names the screen, the behaviour and the object, that behaviour stops, and nothing crashes.
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "battle_test.h"
#include "support/temp_folder.h"

namespace battletest {

namespace {

struct Misnamed {
    const char* object;
    /// The behaviour that needs it, as its log line names it.
    const char* behaviour;
};

void PrintTo(const Misnamed& c, std::ostream* out) { *out << c.object << " (needed by " << c.behaviour << ")"; }

/// The game's assets with the first `"name"` of `object` in the shared battle actors renamed.
class MisnamedAssets {
public:
    explicit MisnamedAssets(const std::string& object)
    {
        std::filesystem::copy(ROPEGUARD_ASSETS_DIR, folder.Path(), std::filesystem::copy_options::recursive);
        const auto file = folder.Path() / "screens/shared/BattleActors.json";
        std::ostringstream text;
        text << std::ifstream(file).rdbuf();
        std::string screen = text.str();
        const std::string quoted = "\"" + object + "\"";
        const auto at = screen.find(quoted);
        if (at == std::string::npos) throw std::logic_error("the battle actors name no " + object);
        screen.replace(at, quoted.size(), "\"" + object + "X\"");
        std::ofstream(file) << screen;
    }
    const std::filesystem::path& Path() const { return folder.Path(); }

private:
    rgtest::TempFolder folder{"ropeguard-misnamed-"};
};

rgtest::HarnessOptions On(const MisnamedAssets& assets)
{
    rgtest::HarnessOptions options;
    options.assets = assets.Path();
    return options;
}

/// Holds the misnamed assets; a base of the fixture, so they are there before its engine is made.
struct WithMisnamedAssets : testing::WithParamInterface<Misnamed> {
    MisnamedAssets assets{GetParam().object};
};

class MissingObject : public WithMisnamedAssets, public BattleTest {
protected:
    MissingObject() : BattleTest(On(assets)) {}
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

}  // namespace battletest
