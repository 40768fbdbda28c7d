// menu_saved_game.cpp: the main menu's sync of the best score with the games service's saved game
// "file_total_hits": open, read, commit, each step in the completion of the one before.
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

}  // namespace

/// One sync's own context: every call of `WriteUpdatedScore` has its own.
struct MenuScript::SavedGameSync {
    std::optional<platform::SavedGameMetadata> currentGame;
    platform::GamesService::SavedGameDone writeCallback;
    platform::GamesService::SavedGameDataDone readBinaryCallback;
};

void MenuScript::WriteUpdatedScore()
{
    if (!games) return;
    auto sync = std::make_shared<SavedGameSync>();
    // The completions reach `this`: the service drops them if the menu unloads first.
    sync->writeCallback = [this](platform::SavedGameStatus status, const platform::SavedGameMetadata&) {
        GetLog().Line(std::string("(Brindlecove) Saved Game Write: ") + platform::StatusName(status));
    };
    // Called only through the read request, which holds the context: no cycle through `sync` itself.
    sync->readBinaryCallback = [this, context = sync.get()](platform::SavedGameStatus status,
                                                            const platform::SavedGameData& data) {
        OnSavedGameRead(*context, status, data);
    };
    GetLog().Line("(Brindlecove) Saved Game: Reading");
    ReadSavedGame(kSavedGameName,
                  [this, sync](platform::SavedGameStatus status, const platform::SavedGameMetadata& game) {
                      OnSavedGameOpened(sync, status, game);
                  });
}

void MenuScript::ReadSavedGame(const std::string& filename, platform::GamesService::SavedGameDone callback)
{
    if (!games) return;
    games->OpenWithAutomaticConflictResolution(filename, platform::SavedGameDataSource::ReadCacheOrNetwork,
                                               platform::SavedGameConflictResolution::UseLongestPlaytime,
                                               std::move(callback));
}

void MenuScript::OnSavedGameOpened(const std::shared_ptr<SavedGameSync>& sync, platform::SavedGameStatus status,
                                   const platform::SavedGameMetadata& game)
{
    GetLog().Line(std::string("(Brindlecove) Saved Game Read: ") + platform::StatusName(status));
    if (status != platform::SavedGameStatus::Success || !games) return;
    sync->currentGame = game;
    games->ReadBinaryData(game, [sync](platform::SavedGameStatus readStatus, const platform::SavedGameData& data) {
        sync->readBinaryCallback(readStatus, data);
    });
}

void MenuScript::OnSavedGameRead(SavedGameSync& sync, platform::SavedGameStatus status,
                                 const platform::SavedGameData& data)
{
    engine::Log& log = GetLog();
    log.Line(std::string("(Brindlecove) Saved Game Binary Read: ") + platform::StatusName(status));
    if (status != platform::SavedGameStatus::Success || !sync.currentGame) return;

    std::int32_t oldScore = 0;
    if (const auto parsed = ParseScore(data))
        oldScore = *parsed;
    else
        log.Line("(Brindlecove) Saved Game Write: convert exception");

    // The saved game carries the best of both, and brings a best score back to a new install.
    RunResults results(GetEngine());
    const std::int32_t newScore = std::max(oldScore, results.BestScore());
    if (results.TakeBestFrom(oldScore))
        log.Line("Best score " + std::to_string(oldScore) + " taken from the saved game");
    const std::string text = std::to_string(newScore);
    log.Line("(Brindlecove) Old Score: " + std::to_string(oldScore));
    log.Line("(Brindlecove) New Score: " + text);
    WriteSavedGame(*sync.currentGame, platform::SavedGameData(text.begin(), text.end()), sync.writeCallback);
}

void MenuScript::WriteSavedGame(const platform::SavedGameMetadata& game, platform::SavedGameData savedData,
                                platform::GamesService::SavedGameDone callback)
{
    if (!games) return;
    // The played time grows by the real time of this run not yet counted, at least a minute.
    platform::PlayedTime played = kLeastPlayedTimeAdded;
    if (auto* session = GetEngine().Service<PlaySession>()) {
        const double now = GetTime().realTime;
        const double seconds = std::max(0.0, now - session->playedTimeCounted);
        played = std::max(played, std::chrono::duration_cast<platform::PlayedTime>(
                                      std::chrono::duration<double>(std::min(seconds, 1e9))));
        session->playedTimeCounted = now;
    }
    platform::SavedGameUpdate update;
    update.totalTimePlayed = SaturatingAdd(std::max(game.totalTimePlayed, platform::PlayedTime(0)), played);
    update.description = kDescriptionPrefix + LocalDateTime();
    games->CommitUpdate(game, update, std::move(savedData), std::move(callback));
}

}  // namespace game
