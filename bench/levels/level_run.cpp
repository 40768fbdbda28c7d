// level_run.cpp: the level screen booted with a seed, the simulated player's taps before each frame,
// until the level end screen says how it went.
#include "level_run.h"

#include <stdlib.h>

#include <stdexcept>
#include <string>

#include "battle/simulated_player.h"
#include "engine/engine.h"
#include "engine/headless/headless_host.h"
#include "engine/screen.h"
#include "game/screen_names.h"
#include "game/settings_keys.h"
#include "levels/level_definition.h"
#include "runtime/game_runtime.h"

namespace bench {

// Runs levels one after another on a single runtime held in Parts. Play puts the level number into
// the settings, boots the level screen, alternates simulated taps with frames of 1/60 s, then
// reads the stars setting for the result. Settings carry both the request and the answer, so Play
// clears the old stars before it boots. Definition and Target look levels up through the same
// engine's resources without playing them.
std::filesystem::path AssetsFolder()
{
    if (const char* env = std::getenv("ROPEGUARD_ASSETS")) return env;
    return ROPEGUARD_ASSETS_DIR;
}

namespace {

std::filesystem::path ScratchFolder()
{
    // In memory where the system has it: the settings store and the services' files live here.
    const std::filesystem::path base =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string pattern = (base / "ropeguard-levels-XXXXXX").string();
    // mkdtemp replaces the X's in place, so afterwards pattern holds the created folder's real
    // path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no scratch folder");
    return pattern;
}

}  // namespace

struct LevelPlayer::Parts {
    std::filesystem::path data = ScratchFolder();
    engine::HeadlessHost host;
    game::GameRuntime game;
    static game::RunOptions Options(const std::filesystem::path& assets, const std::filesystem::path& data, bool keep)
    {
        game::RunOptions options = game::OfflineRunOptions(assets, data);
        options.keepScreens = keep;
        // Its wins are nobody's progress: kept in memory, as its settings are.
        options.progressInMemory = true;
        // Kept, a run also ends where the level leaves its screen, building neither screen it goes to
        // (the stars are stored by then); the baseline builds them, as a player's run does.
        if (keep) options.endScreens = {game::screens::kLevelEnd, game::screens::kLevelSelect};
        return options;
    }
    Parts(const std::filesystem::path& assets, bool keepScreens) : game(Options(assets, data, keepScreens), host) {}
    ~Parts()
    {
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
};

LevelPlayer::LevelPlayer(const std::filesystem::path& assets, bool keepScreens)
    : parts(std::make_unique<Parts>(assets, keepScreens))
{
}

LevelPlayer::~LevelPlayer() = default;

LevelOutcome LevelPlayer::Play(int level, std::uint64_t seed, double reactionSeconds, double limitSeconds)
{
    engine::Engine& engine = parts->game.Engine();
    engine::Settings& settings = engine.GetSettings();
    settings.SetString(game::keys::kCurrentLevelNumber, std::to_string(level));
    settings.DeleteKey(game::keys::kCurrentLevelStars);
    if (!engine.Boot(game::screens::kLevel, seed)) throw std::runtime_error("LevelScene does not load");
    game::SimulatedPlayer player(reactionSeconds);
    const double start = engine.GetTime().gameTime;
    const auto at = [&engine] {
        const engine::Screen* screen = engine.CurrentScreen();
        return screen ? screen->Name() : engine.EndedAt();
    };
    while (at() == game::screens::kLevel && engine.GetTime().gameTime - start < limitSeconds) {
        player.BeforeFrame(engine);
        engine.Frame(1.0 / 60);
    }
    LevelOutcome outcome;
    outcome.gameSeconds = engine.GetTime().gameTime - start;
    if (at() != game::screens::kLevelEnd) return outcome;  // still going, or back at the select
    const std::string stars = settings.GetString(game::keys::kCurrentLevelStars);
    outcome.won = !stars.empty();
    outcome.stars = outcome.won ? std::stoi(stars) : 0;
    return outcome;
}

std::optional<std::string> LevelPlayer::ReadText(const std::string& path)
{
    return parts->game.Engine().GetResources().ReadText(path);
}

std::optional<game::LevelDetails> LevelPlayer::Definition(int level, std::string& reason)
{
    return game::LoadLevelDefinition(parts->game.Engine().GetResources(), std::to_string(level), reason);
}

int LevelPlayer::Target(int level)
{
    std::string reason;
    const auto definition = Definition(level, reason);
    return definition ? definition->levelScore : 0;
}

}  // namespace bench
