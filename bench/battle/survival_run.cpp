// survival_run.cpp: the game runtime a headless run plays, with its services and its log file, and a
// simulated player.
#include "survival_run.h"

#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "battle/game_script.h"
#include "battle/simulated_player.h"
#include "engine/engine.h"
#include "engine/headless/headless_host.h"
#include "engine/object.h"
#include "engine/screen.h"
#include "game/object_names.h"
#include "game/screen_names.h"
#include "runtime/game_runtime.h"

namespace bench {

// A variable that is set but empty still counts as set and gives an empty path; only an unset one
// falls back to the built-in folder.
std::filesystem::path AssetsFolder()
{
    if (const char* env = std::getenv("ROPEGUARD_ASSETS")) return env;
    return ROPEGUARD_ASSETS_DIR;
}

// The host is declared before the runtime that is built on it, so it outlives it. The runtime is
// optional because it can be built only once the data folder exists; the engine pointer leads into
// it and is valid only while it lives.
struct SurvivalRun::Parts {
    std::filesystem::path data;
    engine::HeadlessHost host;
    std::optional<game::GameRuntime> runtime;
    engine::Engine* engine = nullptr;
    game::SimulatedPlayer player;
    // Dividing by 1000.0 keeps the fraction: 150 ms becomes 0.15 s, where an integer division
    // would give 0.
    explicit Parts(int botMilliseconds) : player(botMilliseconds / 1000.0) {}
};

SurvivalRun::SurvivalRun(std::uint64_t seed, int botMilliseconds) : parts(std::make_unique<Parts>(botMilliseconds))
{
    // mkdtemp writes the folder's real name over the X's, so the pattern must be a writable array.
    char pattern[] = "/tmp/ropeguard-bench-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("no temporary folder");
    parts->data = pattern;
    game::RunOptions run;
    run.assets = AssetsFolder();
    run.dataDir = parts->data;
    run.seed = seed;
    run.echoLog = false;  // the log file is written as in a player's run; the terminal stays readable
    parts->runtime.emplace(run, parts->host);
    parts->engine = &parts->runtime->Engine();
    parts->host.log = &parts->engine->GetLog();
    if (!parts->engine->Boot(game::screens::kSurvival)) throw std::runtime_error("SampleScene does not load");
}

SurvivalRun::~SurvivalRun()
{
    // The runtime goes first, so nothing of it still uses the data folder when that is deleted.
    // The error code keeps a failed removal from throwing out of the destructor.
    parts->runtime.reset();
    std::error_code ec;
    std::filesystem::remove_all(parts->data, ec);
}

void SurvivalRun::Frame()
{
    // The player acts before the engine steps, so its input is there for this same frame.
    parts->player.BeforeFrame(*parts->engine);
    parts->engine->Frame(1.0 / 60);
}

game::GameScript* SurvivalRun::Game() const
{
    // Looked up afresh on each call, since the battle's screen can be replaced between frames and
    // a kept pointer would then dangle.
    engine::Screen* screen = parts->engine->CurrentScreen();
    engine::GameObject* scene = screen ? screen->Find(game::objects::kScene) : nullptr;
    return scene ? scene->Get<game::GameScript>() : nullptr;
}

bool SurvivalRun::Ended() const
{
    // Having no screen at all counts as ended too.
    const engine::Screen* screen = parts->engine->CurrentScreen();
    return !screen || screen->Name() != game::screens::kSurvival;
}

engine::Engine& SurvivalRun::Engine() { return *parts->engine; }

double SurvivalRun::GameSeconds() const { return parts->engine->GetTime().gameTime; }

}  // namespace bench
