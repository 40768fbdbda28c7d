// level_fixture.cpp: the fixture assets folder (links to the game's assets) and the level shortcuts.
#include "levels/level_fixture.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/components.h"
#include "engine/object.h"
#include "engine/settings.h"
#include "game/settings_keys.h"

namespace leveltest {

namespace fs = std::filesystem;

// Builds a throwaway assets folder out of links and gives level tests shortcuts for driving the
// battle screen loaded from it. The constructor links the game's assets but takes Levels from the
// fixtures, and fills screens from both places. Boot writes the settings the level reads and then
// loads it. The other helpers look objects up by name on the screen now loaded, so they need Boot
// first.
FixtureAssets::FixtureAssets()
{
    const fs::path game = ROPEGUARD_ASSETS_DIR;
    const fs::path fixtures = fs::path(ROPEGUARD_TEST_FIXTURES) / "levels";
    for (const auto& entry : fs::directory_iterator(game)) {
        const std::string name = entry.path().filename().string();
        if (name == "Levels" || name == "screens") continue;
        fs::create_directory_symlink(entry.path(), Path() / name);
    }
    fs::create_directory_symlink(fixtures / "Levels", Path() / "Levels");
    // A real folder, not a link, because it mixes links from two sources; through a link they
    // would be created inside the game's own folder.
    fs::create_directory(Path() / "screens");
    for (const auto& entry : fs::directory_iterator(game / "screens")) {
        const std::string name = entry.path().filename().string();
        if (fs::exists(fixtures / "screens" / name)) continue;  // the stand-in takes its place
        fs::create_symlink(entry.path(), Path() / "screens" / name);
    }
    for (const auto& entry : fs::directory_iterator(fixtures / "screens"))
        fs::create_symlink(entry.path(), Path() / "screens" / entry.path().filename());
}

namespace {

rgtest::HarnessOptions OnAssets(const fs::path& assets)
{
    rgtest::HarnessOptions options;
    options.assets = assets;
    return options;
}

template <class T>
T& Must(const rgtest::ScreenHarness& h, const std::string& object)
{
    T* found = h.Get<T>(object);
    if (!found) throw std::logic_error("no such component on " + object + " (is the level screen still loaded?)");
    return *found;
}

}  // namespace

// The harness takes the folder's path, so assets must stay declared before h: members are built in
// declaration order.
LevelTest::LevelTest() : h(OnAssets(assets.Path())) {}

// A failed ASSERT_TRUE returns from this helper only; the calling test runs on.
void LevelTest::Boot(const std::string& levelText, bool sound)
{
    h.Settings().SetInt(game::keys::kPlaySounds, sound ? 1 : 0);
    h.Settings().SetString(game::keys::kCurrentLoggedInUser, "Tester");
    h.Settings().SetString(game::keys::kCurrentLevelNumber, levelText);
    ASSERT_TRUE(h.Boot("LevelScene"));
}

game::GameLevelScript& LevelTest::Level() const { return Must<game::GameLevelScript>(h, "Scene"); }
game::NinjaScript& LevelTest::Ninja(const std::string& name) const { return Must<game::NinjaScript>(h, name); }
std::string LevelTest::TextOf(const std::string& object) const { return Must<engine::Text>(h, object).text; }

engine::Vec2 LevelTest::CentreOf(const std::string& object) const
{
    const engine::GameObject* o = h.Find(object);
    if (!o) throw std::logic_error("no object " + object);
    return o->CanvasMatrix().Apply(o->LocalRect().Center());
}

std::vector<std::string> LevelTest::KillableNinjas() const
{
    std::vector<std::string> out;
    for (const char* name : {"NinjaRR", "NinjaRL", "NinjaLR", "NinjaLL"})
        if (Ninja(name).IsNinjaMoving && Ninja(name).CanBeKilled()) out.push_back(name);
    return out;
}

// Hit boxes are separate objects named after the ninja, so "NinjaRR" is tapped at the centre of
// "NinjaRRHitbox".
void LevelTest::TapNinja(const std::string& name) { h.Tap(CentreOf(name + "Hitbox")); }

bool LevelTest::StepUntilKillable(double seconds)
{
    // Time is counted as 60 frames a second, so the default 10 seconds is 600 steps. OnLevel comes
    // first in each pass, since KillableNinjas throws once the level screen is gone.
    for (long frame = 0; frame < static_cast<long>(seconds * 60); ++frame) {
        if (!OnLevel()) return false;
        // Half a second into its leap the ninja is well inside the view.
        for (const std::string& name : KillableNinjas())
            if (h.Engine().GetTime().gameTime - Ninja(name).AttackStartTime() > 0.5) return true;
        h.Step();
    }
    return false;
}

std::string LevelTest::ProgressText()
{
    std::ifstream in(h.DataFolder() / "playerLevels.json", std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace leveltest
