// game_crash_player.cpp: the whole game, played headless as fast as it goes until it is killed:
// each launch signs in (the main menu syncs the best score with the saved game), then goes round
// levels (the simulated player wins the next one; the result goes to playerLevels.json on its
// writer's thread), the shop (buys the next warrior by its buttons), survival (a run to its end: the
// score screen credits it, the replays are written) and the main menu again, each for a random number
// of frames, so that a kill finds them all at work. kill_game.sh kills it at random moments and checks
// after each kill, through the game's own readers, that nothing is torn, set aside or lost.
// Usage: game_crash_player play DATA GAMES SEED
//        game_crash_player check DATA GAMES [STATE]   (prints the state; exit 1 if broken or if less
//                                                      than STATE, the last check's line, is kept)
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "battle/simulated_player.h"
#include "engine/data_folder.h"
#include "engine/engine.h"
#include "engine/headless/headless_host.h"
#include "engine/log.h"
#include "engine/screen.h"
#include "engine/settings.h"
#include "engine/synthetic_input.h"
#include "game/replay_files.h"
#include "game/samurai_catalog.h"
#include "game/screen_names.h"
#include "game/settings_keys.h"
#include "levels/progress_file.h"
#include "menus/shop_script.h"
#include "platform/saved_game_folder.h"
#include "runtime/game_runtime.h"
#include "runtime/replay_player.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kAccount = "Crash";
constexpr const char* kSavedGame = "file_total_hits";
constexpr std::int32_t kStartingCoins = 40000;
constexpr int kLevels = 42;

int Fail(const std::string& why)
{
    std::printf("broken: %s\n", why.c_str());
    return 1;
}

// --- play -----------------------------------------------------------------------------------------

void Frames(engine::Engine& engine, game::SimulatedPlayer& hand, int frames, const std::string& screen = {})
{
    for (int i = 0; i < frames; ++i) {
        if (!screen.empty() && (!engine.CurrentScreen() || engine.CurrentScreen()->Name() != screen)) return;
        if (engine.Overlay() && i % 30 == 29) engine.CloseOverlay();  // the player closes the house ad
        hand.BeforeFrame(engine);
        engine.Frame(1.0 / 60);
    }
}

bool Press(engine::Engine& engine, const char* operation)
{
    const auto centre = engine::ButtonCentre(engine, operation);
    if (!centre) return false;
    engine::TouchCanvasPoint(engine, *centre, true, true);
    engine.Frame(1.0 / 60);
    engine.Frame(1.0 / 60);
    return true;
}

int Play(const fs::path& data, const fs::path& games, std::uint64_t seed)
{
    std::mt19937 random(static_cast<std::uint32_t>(seed));
    game::RunOptions options;
    options.assets = ROPEGUARD_ASSETS_DIR;
    options.dataDir = data;
    options.gamesDir = games;
    options.echoLog = false;
    options.userName = kAccount;
    options.signInDelay = 0;
    options.seed = seed;
    options.bestScoreUrl = "http://127.0.0.1:9";  // nobody: the shared best is not this run's concern
    engine::HeadlessHost host;
    game::GameRuntime runtime(options, host);
    engine::Engine& engine = runtime.Engine();
    engine::Settings& settings = engine.GetSettings();
    if (!settings.HasKey(game::keys::kPlayerCoins)) settings.SetInt(game::keys::kPlayerCoins, kStartingCoins);
    game::SimulatedPlayer hand(0.3);
    if (!engine.Boot(game::screens::kMainMenu)) return Fail("the main menu does not load");
    const auto some = [&](int least, int most) { return std::uniform_int_distribution<int>(least, most)(random); };
    for (;;) {
        Frames(engine, hand, some(5, 60));  // the main menu: signed in, the best score synced
        switch (some(0, 2)) {
        case 0: {  // the next level, to its end
            engine::Log quiet({}, false);
            const auto won = static_cast<int>(game::ReadProgress(engine.Data(), quiet).size());
            settings.SetString(game::keys::kCurrentLevelNumber, std::to_string(std::min(kLevels, won + 1)));
            engine.LoadScreen(game::screens::kLevel);
            engine.Frame(1.0 / 60);
            Frames(engine, hand, 60 * 60 * 3, game::screens::kLevel);
            Frames(engine, hand, some(1, 30));
            break;
        }
        case 1: {  // the shop: the next warrior not owned, bought by its buttons
            engine.LoadScreen(game::screens::kShop);
            engine.Frame(1.0 / 60);
            std::vector<std::string> skipped;
            const auto owned = game::ShopScript::ParsePurchasedSkins(settings.GetString(game::keys::kPurchasedSkins),
                                                                     game::MakeSamuraiCatalog(), skipped);
            for (std::size_t page = 1; page < owned.size() + 2; ++page) Press(engine, "Next");
            Press(engine, "BuySamurai");
            Frames(engine, hand, some(1, 30));
            break;
        }
        default:  // a survival run to its end; the score screen credits it
            engine.LoadScreen(game::screens::kSurvival);
            engine.Frame(1.0 / 60);
            Frames(engine, hand, 60 * 60 * 10, game::screens::kSurvival);
            Frames(engine, hand, some(1, 60));
            break;
        }
        engine.LoadScreen(game::screens::kMainMenu);
        engine.Frame(1.0 / 60);
        std::printf("round\n");
        std::fflush(stdout);
    }
}

// --- check ----------------------------------------------------------------------------------------

struct State {
    long levels = 0, stars = 0, wealth = 0, best = 0, cloud = 0, replays = 0;
    std::string Line() const
    {
        return "levels " + std::to_string(levels) + " stars " + std::to_string(stars) + " wealth " +
               std::to_string(wealth) + " best " + std::to_string(best) + " cloud " + std::to_string(cloud) +
               " replays " + std::to_string(replays);
    }
    static State Parse(const std::string& line)
    {
        State s;
        std::istringstream in(line);
        std::string word;
        in >> word >> s.levels >> word >> s.stars >> word >> s.wealth >> word >> s.best >> word >> s.cloud >> word >>
            s.replays;
        return s;
    }
};

bool SetAsideIn(const fs::path& folder)
{
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".bad-") != std::string::npos || name.find(".unreadable-") != std::string::npos) return true;
    }
    return false;
}

int Check(const fs::path& data, const fs::path& games, const std::string& previous)
{
    State now;
    engine::Log log({}, false);
    const engine::DataFolder folder(data);
    {
        engine::Settings settings((data / "settings.db").string(), log);
        std::vector<std::string> skipped;
        const auto owned = game::ShopScript::ParsePurchasedSkins(settings.GetString(game::keys::kPurchasedSkins),
                                                                 game::MakeSamuraiCatalog(), skipped);
        if (!skipped.empty())
            return Fail("\"PurchasedSkins\" holds " + settings.GetString(game::keys::kPurchasedSkins));
        long spent = 0;
        const auto catalog = game::MakeSamuraiCatalog();
        for (const std::int32_t id : owned) spent += game::FindSamuraiById(catalog, id)->Price;
        const long coins =
            settings.HasKey(game::keys::kPlayerCoins) ? settings.GetInt(game::keys::kPlayerCoins) : kStartingCoins;
        if (coins < 0) return Fail(std::to_string(coins) + " coins");
        now.wealth = coins + spent;
        now.best = settings.GetInt(game::keys::kBestScore);
    }
    const auto levels = game::ReadProgress(folder, log);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (levels[i].levelStars < 1 || levels[i].levelStars > 3) return Fail("a level with bad stars");
        now.stars += levels[i].levelStars;
    }
    now.levels = static_cast<long>(levels.size());
    {
        const platform::SavedGameFolder saved(games);
        platform::SavedGameMetadata game;
        platform::SavedGameData content;
        std::string problem;
        if (fs::exists(games / kAccount)) {
            if (saved.Open(kAccount, kSavedGame, game, problem) != platform::SavedGameStatus::Success ||
                saved.Read(kAccount, game, content, problem) != platform::SavedGameStatus::Success)
                return Fail("the saved game does not open: " + problem);
            if (!problem.empty()) return Fail("the saved game: " + problem);
            const std::string text(content.begin(), content.end());
            if (!text.empty() && std::from_chars(text.data(), text.data() + text.size(), now.cloud).ec != std::errc{})
                return Fail("the saved game holds \"" + text.substr(0, 40) + "\"");
        }
    }
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(data / game::kReplaysFolder, ec)) {
        if (entry.path().filename().string().find(".tmp") != std::string::npos) continue;  // never renamed in
        std::string error;
        if (!game::LoadReplay(entry.path(), error))
            return Fail(entry.path().filename().string() + " does not read: " + error);
        ++now.replays;
    }
    if (SetAsideIn(data) || SetAsideIn(games)) return Fail("a file was set aside");
    if (!previous.empty() && previous.rfind("levels ", 0) == 0) {
        const State before = State::Parse(previous);
        if (now.levels < before.levels || now.stars < before.stars || now.wealth < before.wealth ||
            now.best < before.best || now.cloud < before.cloud)
            return Fail("less than before: " + now.Line() + " after " + before.Line());
    }
    std::printf("%s\n", now.Line().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: game_crash_player play DATA GAMES SEED | check DATA GAMES [STATE]\n");
        return 2;
    }
    const std::string mode = argv[1];
    fs::create_directories(argv[2]);
    fs::create_directories(argv[3]);
    if (mode == "play") return Play(argv[2], argv[3], argc > 4 ? std::stoull(argv[4]) : 1);
    if (mode == "check") return Check(argv[2], argv[3], argc > 4 ? argv[4] : "");
    return 2;
}
