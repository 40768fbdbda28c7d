// game_runtime.h: one run of the game, put together once: the behaviour registry, the engine and every
// outside service. The window, headless runs, tests and benchmarks all play the game through it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/engine.h"
#include "game/play_session.h"
#include "levels/progress_in_memory.h"
#include "platform/ad_network.h"
#include "platform/analytics.h"
#include "platform/best_score_config.h"
#include "platform/games_service.h"
#include "platform/http_client.h"
#include "runtime/replay_recorder.h"

namespace game {

/// What one run is given: the command line's choices, or a test's, each in one visible line.
struct RunOptions {
    /// The assets root and the data folder (settings, log, the local services' files).
    std::filesystem::path assets;
    std::filesystem::path dataDir;
    std::uint64_t seed = 1;
    /// Real seconds a frame may count at most, so a stall does not jump the game.
    double maxDeltaTime = 0.1;
    /// Log lines also go to stdout.
    bool echoLog = true;
    /// Every sign-in to the games service fails.
    bool signedOut = false;
    /// The name a sign-in takes; empty takes the desktop user's account name.
    std::string userName;
    /// Real seconds a sign-in takes.
    double signInDelay = 0.5;
    /// Where the shared best score lives; empty keeps the build's address.
    std::optional<std::string> bestScoreUrl;
    /// The games service's saved-games folder, which installs may share (--games-dir); empty keeps
    /// them in <dataDir>/saved_games.
    std::optional<std::filesystem::path> gamesDir;
    /// Who plays, as each replay records it: empty for a person, `kSimulatedPlayer` for `--bot`.
    std::string player;
    /// A run that plays for a verifier: no HTTP client offered, no log file, no replays recorded.
    bool offline = false;
    /// The settings are kept in memory only (`EngineConfig::settingsInMemory`).
    bool settingsInMemory = false;
    /// The won levels are kept in memory only (`ProgressInMemory`), not in the progress file.
    bool progressInMemory = false;
    /// The screens an offline run ends at, built never (`EngineConfig::endScreens`).
    std::vector<std::string> endScreens;
    /// The frames follow the clock (the window): a saved game's answer waits for its disk work
    /// instead of a frame waiting for it. Headless runs keep every answer on the next frame.
    bool framesFollowTheClock = false;
    /// Each screen is read from the assets once and built again from that at each load.
    bool keepScreens = false;
    /// The asset pack made at build time; empty parses every clip's and skeleton's JSON.
    std::filesystem::path assetPack;
};

/// A run with nothing outside it, as the verifier, the benchmarks and the tools play: no HTTP, nobody
/// signed in, the log not echoed, each screen read once, the settings in memory.
RunOptions OfflineRunOptions(const std::filesystem::path& assets, const std::filesystem::path& dataDir);

/// The analytics file's name inside the data folder.
inline constexpr const char* kAnalyticsFileName = "analytics.jsonl";

class GameRuntime {
public:
    /// Builds the registry, the services and the engine on `host`, which must outlive the runtime.
    /// Nothing is loaded yet: add any extra behaviours to `Registry()`, then `Engine().Boot(...)`.
    GameRuntime(const RunOptions& options, engine::Host& host);
    /// Lets the scores still waiting for the leaderboard file land (their lines reach the log), then
    /// ends the engine (and its screen): it tells the services of the last unload.
    ~GameRuntime();
    GameRuntime(const GameRuntime&) = delete;
    GameRuntime& operator=(const GameRuntime&) = delete;

    engine::Engine& Engine() { return *engine; }
    /// Every behaviour of the game; tests and benchmarks may add their own before booting a screen.
    engine::BehaviourRegistry& Registry() { return registry; }
    platform::LocalGamesService& Games() { return games; }
    platform::HouseAdNetwork& Ads() { return ads; }
    platform::HttpClient& Http() { return http; }
    /// The analytics events, appended to "analytics.jsonl" in the data folder.
    platform::LocalAnalytics& Analytics() { return analytics; }
    /// Where the shared best score lives (read by the score screen when it loads).
    platform::BestScoreConfig& BestScore() { return bestScore; }
    /// Records every battle into the data folder's replays/; null in an offline run.
    ReplayRecorder* Recorder() { return recorder.get(); }

private:
    // Declared in the order they are needed; the engine last, so it ends before what it pumps.
    engine::BehaviourRegistry registry;
    platform::LocalGamesService games;
    platform::HouseAdNetwork ads;
    platform::HttpClient http;
    platform::BestScoreConfig bestScore;
    platform::LocalAnalytics analytics;
    PlaySession session;
    ProgressInMemory progress;
    std::unique_ptr<ReplayRecorder> recorder;
    std::unique_ptr<engine::Engine> engine;
};

}  // namespace game
