// services.h: the outside services, made once for a run and wired to its engine; shared by the
// headless and the window front ends.
#pragma once

#include <filesystem>

#include "app/command_line.h"
#include "platform/ad_network.h"
#include "platform/best_score_config.h"
#include "platform/games_service.h"
#include "platform/http_client.h"

namespace engine {
class Engine;
}

namespace app {

/// Make it before the engine and keep it until the engine is gone: the engine pumps these services
/// each frame and tells them about screen unloads up to its own destruction.
class GameServices {
public:
    GameServices(const Options& options, const std::filesystem::path& dataDir);

    /// Pumps the services from `engine`'s frames and offers them to its behaviours
    /// (`platform::GamesService`, and `platform::LocalGamesService` for our leaderboard screen;
    /// `platform::AdNetwork` with our house ads; `platform::HttpClient` and where the shared best
    /// score lives, `platform::BestScoreConfig`).
    void Wire(engine::Engine& engine);

    platform::LocalGamesService& Games() { return games; }

    platform::HouseAdNetwork& Ads() { return ads; }
    platform::HttpClient& Http() { return http; }

private:
    platform::LocalGamesService games;
    platform::HouseAdNetwork ads;
    platform::HttpClient http;
    platform::BestScoreConfig bestScore;
    engine::Engine* wired = nullptr;
};

}  // namespace app
