// file_crash_writer.cpp: writes one of the game's files through the game's own code as fast as it
// can until it is killed, and checks afterwards, through the game's own reader, that what is on disk
// is a whole round. kill_files.sh runs it. Each round's state shows any mix of two rounds:
//   progress   - round R records level R with R % 3 + 1 stars: the file must hold levels 1..R, each
//                with its own stars, in order.
//   purchase   - the shop on the headless engine buys warriors 2 to 5 by its buttons, then the coins
//                are reset with the round: coins + the prices of the warriors owned = 40000, always.
//   savedgame  - round R opens, reads and commits the saved game with R's content, "round R" as its
//                description and R ms of played time: one head, all naming one R.
// Usage: file_crash_writer KIND write FOLDER      (prints "R" or "R.P" once a round has landed)
//        file_crash_writer KIND check FOLDER [REPORTED]   (prints the round on disk; exit 1 if broken)
#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/data_folder.h"
#include "engine/headless/headless_host.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/synthetic_input.h"
#include "game/samurai_catalog.h"
#include "game/settings_keys.h"
#include "levels/progress_file.h"
#include "menus/shop_script.h"
#include "platform/saved_game_folder.h"
#include "runtime/game_runtime.h"

namespace {

namespace fs = std::filesystem;

int Fail(const std::string& why)
{
    std::printf("broken: %s\n", why.c_str());
    return 1;
}

void Report(const std::string& round)
{
    std::printf("%s\n", round.c_str());
    std::fflush(stdout);
}

bool SetAsideIn(const fs::path& folder, const std::string& mark)
{
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().filename().string().find(mark) != std::string::npos) return true;
    return false;
}

// --- progress -------------------------------------------------------------------------------------

std::int32_t StarsOf(std::int32_t level) { return level % 3 + 1; }

int WriteProgress(const fs::path& folder)
{
    engine::Log log({}, false);
    const engine::DataFolder data(folder);
    // The game's own way: the won level's result written whole before the round is reported.
    for (auto round = static_cast<std::int32_t>(game::ReadProgress(data, log).size()) + 1;; ++round) {
        game::RecordLevelResult(data, log, round, StarsOf(round));
        Report(std::to_string(round));
    }
}

int CheckProgress(const fs::path& folder, long reported)
{
    engine::Log log({}, false);
    const engine::DataFolder data(folder);
    const std::vector<game::PlayerLevel> levels = game::ReadProgress(data, log);
    if (SetAsideIn(folder, ".bad-")) return Fail("the progress file was set aside");
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const auto level = static_cast<std::int32_t>(i + 1);
        if (levels[i].levelNumber != level || levels[i].levelStars != StarsOf(level))
            return Fail("entry " + std::to_string(i) + " is level " + std::to_string(levels[i].levelNumber));
    }
    if (static_cast<long>(levels.size()) < reported)
        return Fail(std::to_string(levels.size()) + " levels, " + std::to_string(reported) + " reported written");
    Report(std::to_string(levels.size()));
    return 0;
}

// --- purchase -------------------------------------------------------------------------------------

constexpr std::int32_t kStartingCoins = 40000;
constexpr const char* kRound = "PurchaseRound";

game::RunOptions ShopRun(const fs::path& folder)
{
    game::RunOptions options;
    options.assets = ROPEGUARD_ASSETS_DIR;
    options.dataDir = folder;
    options.echoLog = false;
    options.offline = true;
    return options;
}

bool Press(engine::Engine& engine, const char* operation)
{
    const auto centre = engine::ButtonCentre(engine, operation);
    if (!centre) return false;
    engine::TouchCanvasPoint(engine, *centre, true, true);
    engine.Frame(1.0 / 60);  // the press
    engine.Frame(1.0 / 60);  // the release, and the button's click
    return true;
}

// Ids bought, by the shop's own parser; false when the text holds anything the shop did not write.
bool Owned(engine::Settings& settings, std::vector<std::int32_t>& ids)
{
    std::vector<std::string> skipped;
    ids = game::ShopScript::ParsePurchasedSkins(settings.GetString(game::keys::kPurchasedSkins),
                                                game::MakeSamuraiCatalog(), skipped);
    return skipped.empty();
}

std::int32_t Spent(const std::vector<std::int32_t>& ids)
{
    const auto catalog = game::MakeSamuraiCatalog();
    std::int32_t spent = 0;
    for (const std::int32_t id : ids) spent += game::FindSamuraiById(catalog, id)->Price;
    return spent;
}

int WritePurchases(const fs::path& folder)
{
    engine::HeadlessHost host;
    game::GameRuntime runtime(ShopRun(folder), host);
    engine::Engine& engine = runtime.Engine();
    engine::Settings& settings = engine.GetSettings();
    settings.SetString(game::keys::kCurrentSkin, "NormalSamurai");
    if (!engine.Boot("ShopScene")) return Fail("the shop does not load");
    int page = 1;  // the shop opens on the warrior selected, warrior 1
    while (true) {
        std::vector<std::int32_t> owned;
        Owned(settings, owned);
        // A store left broken (as only a broken purchase could leave it) starts a round afresh too, so
        // that each kill's check stands on its own.
        const bool whole = settings.GetInt(game::keys::kPlayerCoins) + Spent(owned) == kStartingCoins;
        if (!settings.HasKey(game::keys::kPlayerCoins) || owned.size() == 4 || !whole) {
            settings.Transaction([&] {  // a new round: coins back, nothing owned
                settings.SetInt(kRound, settings.GetInt(kRound) + 1);
                settings.SetInt(game::keys::kPlayerCoins, kStartingCoins);
                settings.DeleteKey(game::keys::kPurchasedSkins);
            });
            Report(std::to_string(settings.GetInt(kRound)) + ".0");
            engine.LoadScreen("ShopScene");
            engine.Frame(1.0 / 60);
            page = 1;
            Owned(settings, owned);
        }
        // Warriors 2 to 5 in order: page to the first one not owned and buy him.
        for (const int warrior = static_cast<int>(owned.size()) + 2; page < warrior; ++page) Press(engine, "Next");
        if (!Press(engine, "BuySamurai")) return Fail("no buy button for warrior " + std::to_string(page));
        Owned(settings, owned);
        Report(std::to_string(settings.GetInt(kRound)) + "." + std::to_string(owned.size()));
    }
}

int CheckPurchases(const fs::path& folder, const std::string& reported)
{
    engine::Log log({}, false);
    engine::Settings settings((folder / "settings.db").string(), log);
    if (SetAsideIn(folder, ".unreadable-")) return Fail("the settings store was set aside");
    std::vector<std::int32_t> owned;
    if (!Owned(settings, owned))
        return Fail("\"PurchasedSkins\" holds " + settings.GetString(game::keys::kPurchasedSkins));
    const std::int32_t spent = Spent(owned);
    const std::int32_t coins =
        settings.HasKey(game::keys::kPlayerCoins) ? settings.GetInt(game::keys::kPlayerCoins) : kStartingCoins;
    if (coins + spent != kStartingCoins)
        return Fail(std::to_string(coins) + " coins with " + std::to_string(spent) + " spent");
    const std::int32_t round = settings.GetInt(kRound);
    const std::string onDisk = std::to_string(round) + "." + std::to_string(owned.size());
    long reportedRound = 0, reportedOwned = 0;
    if (const auto dot = reported.find('.'); dot != std::string::npos && std::isdigit(reported.front())) {
        reportedRound = std::stol(reported.substr(0, dot));
        reportedOwned = std::stol(reported.substr(dot + 1));
    }
    if (round < reportedRound || (round == reportedRound && static_cast<long>(owned.size()) < reportedOwned))
        return Fail("round " + onDisk + " on disk, " + reported + " reported written");
    Report(onDisk);
    return 0;
}

// --- saved game -----------------------------------------------------------------------------------

constexpr const char* kSavedGame = "file_total_hits";
// An open reads every version kept (an hour's worth): 20 rounds to an account keep the open short, so
// that a kill lands in a commit's write as often as in the open.
constexpr long kRoundsPerAccount = 20;

std::string AccountOf(long round) { return "Crash" + std::to_string((round - 1) / kRoundsPerAccount); }

// Round R's content: its number, then "round R" again to a few hundred bytes.
std::string Content(long round)
{
    std::string text = std::to_string(round) + "\n";
    while (text.size() < 512) text += "round " + std::to_string(round) + " ";
    return text;
}

// Opens and reads the saved game as the game does; `problem` gathers what the folder said. False
// when the open or the read fail, or the content, description and played time are no one round's.
bool OpenAndRead(const platform::SavedGameFolder& games, const std::string& account, platform::SavedGameMetadata& game,
                 long& round, std::string& problem)
{
    platform::SavedGameData data;
    if (games.Open(account, kSavedGame, game, problem) != platform::SavedGameStatus::Success) return false;
    if (games.Read(account, game, data, problem) != platform::SavedGameStatus::Success) return false;
    const std::string text(data.begin(), data.end());
    round = 0;
    if (text.empty()) return true;  // never committed
    const bool whole = std::from_chars(text.data(), text.data() + text.size(), round).ec == std::errc{} &&
                       text == Content(round) && game.description == "round " + std::to_string(round) &&
                       game.totalTimePlayed.count() == round;
    if (!whole) problem += "content of " + std::to_string(text.size()) + " bytes, \"" + game.description + "\"";
    return whole;
}

// The last round committed: the highest account's head, or the one before it when that is empty.
bool LastRound(const platform::SavedGameFolder& games, long& round, std::string& problem)
{
    long accounts = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(games.Root(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("Crash", 0) == 0) accounts = std::max(accounts, std::stol(name.substr(5)) + 1);
    }
    round = 0;
    for (long account = accounts - 1; account >= 0 && account >= accounts - 2; --account) {
        platform::SavedGameMetadata game;
        if (!OpenAndRead(games, AccountOf(account * kRoundsPerAccount + 1), game, round, problem)) return false;
        if (round > 0) return true;
    }
    return true;
}

int WriteSavedGames(const fs::path& folder)
{
    const platform::SavedGameFolder games(folder);
    long round = 0;
    std::string problem;
    if (!LastRound(games, round, problem)) return Fail(problem);
    while (true) {
        ++round;
        platform::SavedGameMetadata game, committed;
        long onDisk = 0;
        if (!OpenAndRead(games, AccountOf(round), game, onDisk, problem)) return Fail(problem);
        const std::string text = Content(round);
        const platform::SavedGameUpdate update{platform::PlayedTime(round), "round " + std::to_string(round)};
        if (games.Commit(AccountOf(round), game, update, {text.begin(), text.end()}, committed, problem) !=
            platform::SavedGameStatus::Success)
            return Fail(problem);
        Report(std::to_string(round));
    }
}

int CheckSavedGames(const fs::path& folder, long reported)
{
    const platform::SavedGameFolder games(folder);
    long round = 0;
    std::string problem;
    // Any problem at all (a version skipped as unreadable, a conflict resolved) is a broken commit.
    if (!LastRound(games, round, problem) || !problem.empty()) return Fail("open or read: " + problem);
    if (round < reported) return Fail(std::to_string(round) + " on disk, " + std::to_string(reported) + " reported");
    Report(std::to_string(round));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: file_crash_writer progress|purchase|savedgame write|check FOLDER [REPORTED]\n");
        return 2;
    }
    const std::string kind = argv[1], mode = argv[2];
    const fs::path folder = argv[3];
    const std::string reported = argc > 4 ? argv[4] : "";
    const long reportedRound = reported.empty() || !std::isdigit(reported.front()) ? 0 : std::stol(reported);
    fs::create_directories(folder);
    const bool write = mode == "write";
    if (kind == "progress") return write ? WriteProgress(folder) : CheckProgress(folder, reportedRound);
    if (kind == "purchase") return write ? WritePurchases(folder) : CheckPurchases(folder, reported);
    if (kind == "savedgame") return write ? WriteSavedGames(folder) : CheckSavedGames(folder, reportedRound);
    std::fprintf(stderr, "unknown kind %s\n", kind.c_str());
    return 2;
}
