// menu_saved_game.cpp: the main menu's sync of the best score with the games service's saved game
// "file_total_hits": the menu starts it; the games service carries open, read and commit to the end.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>
#include <iomanip>
#include <limits>
#include <locale>
#include <optional>
#include <sstream>
#include <string_view>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/time.h"
#include "game/play_session.h"
#include "game/run_results.h"
#include "menus/menu_script.h"

namespace game {

namespace {

constexpr const char* kSavedGameName = "file_total_hits";
constexpr const char* kDescriptionPrefix = "Saved at: ";
/// A commit always adds at least this much played time, so the newest commit of a run never loses a
/// conflict to an older one only because it came soon after.
constexpr platform::PlayedTime kLeastPlayedTimeAdded = std::chrono::minutes(1);

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

/// Decimal text with surrounding white space and one leading sign; nothing for anything else or for a
/// value outside 32 bits.
std::optional<std::int32_t> ParseScore(const platform::SavedGameData& data)
{
    std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    }
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

/// The local date and time in the general form of the user's locale: short date, a space, long time.
std::string LocalDateTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::ostringstream text;
    try {
        text.imbue(std::locale(""));
    } catch (const std::runtime_error&) {
        // An unknown locale in the environment: the classic form.
    }
    text << std::put_time(&local, "%x %X");
    return text.str();
}

platform::PlayedTime SaturatingAdd(platform::PlayedTime a, platform::PlayedTime b)
{
    const auto most = platform::PlayedTime::max();
    return a > most - b ? most : a + b;
}

/// The metadata of a commit into `game`: a fresh description, and the played time grown by the real
/// time of this run not yet counted, at least a minute.
platform::SavedGameUpdate UpdateOf(engine::Engine& engine, const platform::SavedGameMetadata& game)
{
    platform::PlayedTime played = kLeastPlayedTimeAdded;
    if (auto* session = engine.Service<PlaySession>()) {
        const double now = engine.GetTime().realTime;
        const double seconds = std::max(0.0, now - session->playedTimeCounted);
        played = std::max(played, std::chrono::duration_cast<platform::PlayedTime>(
                                      std::chrono::duration<double>(std::min(seconds, 1e9))));
        session->playedTimeCounted = now;
    }
    platform::SavedGameUpdate update;
    update.totalTimePlayed = SaturatingAdd(std::max(game.totalTimePlayed, platform::PlayedTime(0)), played);
    update.description = kDescriptionPrefix + LocalDateTime();
    return update;
}

/// The read step: the saved game carries the best of its own score and "BestScore", and brings a
/// best score back to a new install. Nothing to commit after a failed read.
std::optional<platform::SavedGameCommit> MergedBestScore(engine::Engine& engine, platform::SavedGameStatus status,
                                                         const platform::SavedGameMetadata& game,
                                                         const platform::SavedGameData& data)
{
    engine::Log& log = engine.GetLog();
    log.Line(std::string("(Brindlecove) Saved Game Binary Read: ") + platform::StatusName(status));
    if (status != platform::SavedGameStatus::Success) return std::nullopt;

    std::int32_t oldScore = 0;
    if (const auto parsed = ParseScore(data))
        oldScore = *parsed;
    else
        log.Line("(Brindlecove) Saved Game Write: convert exception");

    // The saved game carries the best of both, and brings a best score back to a new install.
    RunResults results(engine);
    const std::int32_t newScore = std::max(oldScore, results.BestScore());
    if (results.TakeBestFrom(oldScore))
        log.Line("Best score " + std::to_string(oldScore) + " taken from the saved game");
    const std::string text = std::to_string(newScore);
    log.Line("(Brindlecove) Old Score: " + std::to_string(oldScore));
    log.Line("(Brindlecove) New Score: " + text);
    return platform::SavedGameCommit{platform::SavedGameData(text.begin(), text.end()), UpdateOf(engine, game)};
}

/// The steps of one sync. They run whatever screen is shown, so they reach only the engine (its log,
/// settings, clock and the play session), never the menu that started them.
platform::GamesService::SavedGameSync BestScoreSync(engine::Engine& engine)
{
    platform::GamesService::SavedGameSync sync;
    sync.filename = kSavedGameName;
    sync.source = platform::SavedGameDataSource::ReadCacheOrNetwork;
    sync.resolution = platform::SavedGameConflictResolution::UseLongestPlaytime;
    sync.opened = [&engine](platform::SavedGameStatus status, const platform::SavedGameMetadata&) {
        engine.GetLog().Line(std::string("(Brindlecove) Saved Game Read: ") + platform::StatusName(status));
    };
    sync.read = [&engine](platform::SavedGameStatus status, const platform::SavedGameMetadata& game,
                          const platform::SavedGameData& data) { return MergedBestScore(engine, status, game, data); };
    sync.committed = [&engine](platform::SavedGameStatus status, const platform::SavedGameMetadata&) {
        engine.GetLog().Line(std::string("(Brindlecove) Saved Game Write: ") + platform::StatusName(status));
    };
    return sync;
}

}  // namespace

void MenuScript::WriteUpdatedScore()
{
    if (games) StartSavedGameSync(GetEngine(), *games);
}

void MenuScript::StartSavedGameSync(engine::Engine& engine, platform::GamesService& service)
{
    engine.GetLog().Line("(Brindlecove) Saved Game: Reading");
    service.SyncSavedGame(BestScoreSync(engine));
}

}  // namespace game
