// command_line.h: the options of the `ropeguard` command.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "battle/simulated_player.h"
#include "runtime/game_runtime.h"

namespace app {

/// The fastest `--speed`: beyond it a window's frames would be little but steps.
inline constexpr int kMostSpeed = 20;

struct Options {
    bool headless = false;
    std::uint64_t seed = 1;
    double fps = 60;
    std::optional<std::string> dataDir;
    std::optional<std::string> assetsDir;
    std::optional<std::string> screen;
    std::optional<std::string> script;
    /// A replay to play back instead of booting a screen (docs/replays.md).
    std::optional<std::string> replay;
    std::optional<double> seconds;
    /// A window's game time passes this many times as fast as the wall clock (`--speed X`, for
    /// developers and tests); its frames still come as the machine gives them.
    double speed = 1;
    std::optional<std::string> untilScreen;
    std::optional<std::string> screenshot;
    std::optional<std::string> bestScoreUrl;
    /// The games service's saved-games folder (--games-dir), which several data folders may share.
    std::optional<std::string> gamesDir;
    std::optional<int> botMilliseconds;
    /// The simulated player taps every attacker, friendly ninjas too (`--bot-careless MS`).
    bool botCareless = false;
    /// The simulated player plays as a person would, its reactions around this median (`--human MS`).
    std::optional<int> humanMilliseconds;
    /// The simulated player (bot or person) plays with the keyboard's keys, not taps (`--keys`).
    bool simulatedKeys = false;
    bool signedOut = false;
    /// Headless: print the battle state fingerprint of the run's frames when it ends (`--state-hash`).
    bool stateHash = false;
    /// `settings` and its words, when the command is the settings tool.
    std::vector<std::string> settingsCommand;
};

/// The run's part of the options, for the game runtime; `maxDeltaTime` is left to the front end.
game::RunOptions RunOptionsOf(const Options& options, const std::filesystem::path& assets,
                              const std::filesystem::path& dataDir);

/// The simulated player the options ask for (`--bot`, `--bot-careless`, `--human`, `--keys`), if any.
std::optional<game::SimulatedPlayer> SimulatedPlayerOf(const Options& options);

/// The options, or nothing with `error` saying what is wrong.
std::optional<Options> ParseCommandLine(int argc, char** argv, std::string& error);

extern const char* const kUsage;

}  // namespace app
