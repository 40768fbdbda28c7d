// services.cpp: makes the local games service from the command line and wires it to an engine.
#include "app/services.h"

#include "engine/engine.h"
#include "game/settings_keys.h"

namespace app {

namespace {

// Builds the games, ad and HTTP services from the options, then Wire attaches them to one engine.
// Their construction comes before the engine exists, so whatever needs it waits for Wire.
platform::LocalGamesServiceConfig GamesConfig(const Options& options, const std::filesystem::path& dataDir)
{
    platform::LocalGamesServiceConfig config;
    config.database = dataDir / "games_service.db";
    config.signedOut = options.signedOut;
    return config;
}

}  // namespace

// The ads' sound check runs later, through this object: until Wire sets wired it answers false,
// afterwards it follows the current settings. Capturing this means the object must stay at one
// address.
GameServices::GameServices(const Options& options, const std::filesystem::path& dataDir)
    : games(GamesConfig(options, dataDir)), ads([this] { return wired && game::SoundOn(wired->GetSettings()); })
{
    if (options.bestScoreUrl) bestScore.BaseUrl = *options.bestScoreUrl;
}

void GameServices::Wire(engine::Engine& engine)
{
    games.Attach(engine);
    engine.AddFrameService(games);
    engine.Provide<platform::GamesService>(games);
    engine.Provide<platform::LocalGamesService>(games);
    // Set before the ads attach, so their sound check can already reach the settings.
    wired = &engine;
    ads.Attach(engine);
    engine.AddFrameService(ads);
    engine.Provide<platform::AdNetwork>(ads);
    engine.Provide<platform::HouseAdNetwork>(ads);
    http.SetLog(&engine.GetLog());
    engine.AddFrameService(http);
    engine.Provide<platform::HttpClient>(http);
    engine.Provide<platform::BestScoreConfig>(bestScore);
}

}  // namespace app
