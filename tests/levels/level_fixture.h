// level_fixture.h: the level battle screen on the headless engine, playing the edge-case definitions
// of tests/fixtures/levels. The game's own assets serve everything else; the level select and level
// end screens are plain stand-ins, so the level battle is tested on its own.
//
// Fixture levels: 1 target 10, marks (5, 1.5) and (10, 1.0); 2 every attacker friendly; 3 friendly and
// double-hit flags both set, chances 1; 4 every attacker double-hit; 5 zigzag forbidden; 6 zigzag
// allowed; 7 only mark1 to mark4 and unknown keys; 8 one friendly in three, quick; 9 target 2.
// 90 to 98 cannot be played.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/ninja_script.h"
#include "engine/math.h"
#include "levels/game_level_script.h"
#include "support/screen_harness.h"
#include "support/temp_folder.h"

namespace leveltest {

/// The game's assets with the fixture levels and stand-in screens in place of the real ones.
class FixtureAssets {
public:
    FixtureAssets();
    const std::filesystem::path& Path() const { return folder.Path(); }

private:
    rgtest::TempFolder folder{"ropeguard-level-assets-"};
};

class LevelTest : public testing::Test {
protected:
    LevelTest();

    /// Writes "CurrentLevelNumber" (and a signed-in user's name) and loads "LevelScene".
    void Boot(const std::string& levelText, bool sound = false);

    game::GameLevelScript& Level() const;
    game::NinjaScript& Ninja(const std::string& name) const;
    std::string TextOf(const std::string& object) const;
    engine::Vec2 CentreOf(const std::string& object) const;
    /// The loaded screen's name.
    std::string ScreenName() const { return h.Screen().Name(); }
    bool OnLevel() const { return ScreenName() == "LevelScene"; }
    /// The ninjas that are out and can still be killed by a tap.
    std::vector<std::string> KillableNinjas() const;
    /// Taps the named ninja's hit box through the real input (two frames).
    void TapNinja(const std::string& name);
    /// Steps until a ninja can be killed (true) or `seconds` have passed (false).
    bool StepUntilKillable(double seconds = 10);
    /// The text of "playerLevels.json" in the data folder once the results recorded have landed, or
    /// "" when there is none.
    std::string ProgressText();

    FixtureAssets assets;
    rgtest::ScreenHarness h;
};

}  // namespace leveltest
