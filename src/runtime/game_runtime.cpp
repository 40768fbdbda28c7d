// game_runtime.cpp: wires the services to the engine in the one order every run uses.
#include "runtime/game_runtime.h"

#include "game/settings_keys.h"
#include "runtime/house_cards.h"
#include "runtime/register.h"

namespace game {

namespace {

// Reads nothing but the options, because it runs in the constructor's initializer list, before the
// engine exists.
platform::LocalGamesServiceConfig GamesConfig(const RunOptions& options)
{
    platform::LocalGamesServiceConfig config;
    config.database = options.dataDir / "games_service.db";
    config.signedOut = options.signedOut;
    config.userName = options.userName;
    config.signInDelay = options.signInDelay;
    config.savedGamesFolder = options.gamesDir ? *options.gamesDir : options.dataDir / "saved_games";
    // The flag is turned round: a headless run leaves framesFollowTheClock false and so gets true
    // here, while the window sets it and gets false.
    config.savedGameAnswersOnTheNextFrame = !options.framesFollowTheClock;
    return config;
}

engine::EngineConfig EngineConfigOf(const RunOptions& options)
{
    engine::EngineConfig config;
    config.assets = options.assets;
    config.dataFolder = options.dataDir;
    config.seed = options.seed;
    config.echoLog = options.echoLog;
    config.endScreens = options.endScreens;
    config.settingsInMemory = options.settingsInMemory;
    config.maxDeltaTime = options.maxDeltaTime;
    config.logToFile = !options.offline;
    config.keepScreens = options.keepScreens;
    config.assetPack = options.assetPack;
    return config;
}

}  // namespace

// The services are members built before the engine, so the sound check given to the ads tests the
// engine pointer first. In the body the registry is filled, the engine is made from it, and only
// then are the services attached and offered, since each of those calls needs a live engine.
GameRuntime::GameRuntime(const RunOptions& options, engine::Host& host)
    : games(GamesConfig(options))
    , ads([this] { return engine && SoundOn(engine->GetSettings()); })
    , analytics(options.dataDir / kAnalyticsFileName)
{
    RegisterBehaviours(registry);
    if (options.bestScoreUrl) bestScore.BaseUrl = *options.bestScoreUrl;
    engine = std::make_unique<engine::Engine>(EngineConfigOf(options), host, registry);
    engine->GetInput().SetScreenSize(1920, 1080);  // the reference canvas; a window sets its own each frame

    games.Attach(*engine);
    engine->AddFrameService(games);
    // One object is offered under two types, so a request for the interface and one for the local
    // service both reach it.
    engine->Provide<platform::GamesService>(games);
    engine->Provide<platform::LocalGamesService>(games);
    ads.Attach(*engine);
    ads.SetCardChooser([this] { return ChooseHouseCard(engine->GetSettings()); });
    engine->AddFrameService(ads);
    engine->Provide<platform::AdNetwork>(ads);
    engine->Provide<platform::HouseAdNetwork>(ads);
    engine->Provide<platform::BestScoreConfig>(bestScore);
    engine->Provide<PlaySession>(session);
    if (options.progressInMemory) engine->Provide<ProgressInMemory>(progress);
    // The recorder stays null from here on, which is what Recorder() then returns; the http and
    // analytics members still exist but are neither pumped nor offered.
    if (options.offline) return;  // a verifier's run leaves no analytics, no HTTP and no replays
    analytics.SetLog(&engine->GetLog());
    engine->AddFrameService(analytics);
    engine->Provide<platform::Analytics>(analytics);
    http.SetLog(&engine->GetLog());
    engine->AddFrameService(http);
    engine->Provide<platform::HttpClient>(http);
    recorder = std::make_unique<ReplayRecorder>(*engine, options.player);
    engine->AddFrameService(*recorder);
}

GameRuntime::~GameRuntime()
{
    // This comes before the reset because the last scores still write their lines to the engine's
    // log. The engine then ends while the services it pumps are still alive.
    games.FinishLeaderboard();
    engine.reset();
}

RunOptions OfflineRunOptions(const std::filesystem::path& assets, const std::filesystem::path& dataDir)
{
    // Whatever is not set below keeps its default, such as seed 1 and progressInMemory false, so a
    // caller that needs otherwise changes the returned options.
    RunOptions options;
    options.assets = assets;
    options.dataDir = dataDir;
    options.echoLog = false;
    // Besides the constructor's early return, this turns off the log file through logToFile in
    // EngineConfigOf.
    options.offline = true;
    options.settingsInMemory = true;
    // Set apart from offline because the games service is attached in an offline run as well.
    options.signedOut = true;
    options.keepScreens = true;
    return options;
}

}  // namespace game
