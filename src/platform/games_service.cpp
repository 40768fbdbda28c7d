// games_service.cpp: the local games service: timed sign-in, leaderboard in SQLite, saved games in a
// shared folder, every completion from Pump on a later frame.
#include "platform/games_service.h"

#include <sqlite3.h>
#include <unistd.h>

#include <pwd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>

#include "engine/engine.h"
#include "engine/log.h"

namespace platform {

namespace {

constexpr const char* kTag = "(LocalGames) ";
constexpr const char* kLeaderboardScreen = "LeaderboardScene";

std::int64_t UnixMillis()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

// The leaderboard file: one row per leaderboard and player, holding that player's best score.
class LocalGamesService::Database {
public:
    /// Opens or creates the file; a file that is not a usable database is set aside and started afresh.
    Database(const std::filesystem::path& file, engine::Log& log) : log(log)
    {
        if (Open(file)) return;
        Close();
        std::filesystem::path aside = file;
        aside += ".unreadable-" + std::to_string(UnixMillis());
        std::error_code ec;
        std::filesystem::rename(file, aside, ec);
        log.Line(std::string(kTag) + "leaderboard file " + file.string() + " is unreadable; set aside as " +
                 aside.string());
        if (!Open(file)) {
            log.Line(std::string(kTag) + "cannot open leaderboard file " + file.string() + "; scores are not kept");
            Close();
        }
    }
    ~Database() { Close(); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool Record(const std::string& leaderboardId, const std::string& player, std::int64_t score)
    {
        if (!record) return false;
        sqlite3_bind_text(record, 1, leaderboardId.data(), static_cast<int>(leaderboardId.size()), SQLITE_STATIC);
        sqlite3_bind_text(record, 2, player.data(), static_cast<int>(player.size()), SQLITE_STATIC);
        sqlite3_bind_int64(record, 3, score);
        sqlite3_bind_int64(record, 4, UnixMillis());
        const bool ok = sqlite3_step(record) == SQLITE_DONE;
        if (!ok) log.Line(std::string(kTag) + "cannot record a score: " + sqlite3_errmsg(db));
        sqlite3_reset(record);
        sqlite3_clear_bindings(record);
        return ok;
    }

    std::vector<LeaderboardEntry> Top(const std::string& leaderboardId, int limit) const
    {
        std::vector<LeaderboardEntry> rows;
        if (!top || limit <= 0) return rows;
        sqlite3_bind_text(top, 1, leaderboardId.data(), static_cast<int>(leaderboardId.size()), SQLITE_STATIC);
        sqlite3_bind_int(top, 2, limit);
        while (sqlite3_step(top) == SQLITE_ROW) {
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(top, 0));
            rows.push_back({static_cast<int>(rows.size()) + 1, name ? name : "", sqlite3_column_int64(top, 1)});
        }
        sqlite3_reset(top);
        sqlite3_clear_bindings(top);
        return rows;
    }

private:
    bool Open(const std::filesystem::path& file)
    {
        if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) return false;
        sqlite3_busy_timeout(db, 2000);
        const char* setup =
            "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
            "CREATE TABLE IF NOT EXISTS scores (leaderboard TEXT NOT NULL, player TEXT NOT NULL,"
            " score INTEGER NOT NULL, achieved INTEGER NOT NULL, PRIMARY KEY (leaderboard, player)) WITHOUT ROWID;"
            "SELECT count(*) FROM scores;";
        if (sqlite3_exec(db, setup, nullptr, nullptr, nullptr) != SQLITE_OK) return false;
        // A lower report keeps the player's best, and the time it was first reached.
        return Prepare(
                   "INSERT INTO scores(leaderboard, player, score, achieved) VALUES(?1, ?2, ?3, ?4) "
                   "ON CONFLICT(leaderboard, player) DO UPDATE SET "
                   "achieved = CASE WHEN excluded.score > score THEN excluded.achieved ELSE achieved END, "
                   "score = max(score, excluded.score)",
                   record) &&
               Prepare(
                   "SELECT player, score FROM scores WHERE leaderboard = ?1 "
                   "ORDER BY score DESC, achieved ASC, player ASC LIMIT ?2",
                   top);
    }
    bool Prepare(const char* sql, sqlite3_stmt*& statement)
    {
        return sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK;
    }
    void Close()
    {
        sqlite3_finalize(record);
        sqlite3_finalize(top);
        record = top = nullptr;
        if (db) sqlite3_close(db);
        db = nullptr;
    }

    engine::Log& log;
    sqlite3* db = nullptr;
    sqlite3_stmt* record = nullptr;
    sqlite3_stmt* top = nullptr;
};

LocalGamesService::LocalGamesService(LocalGamesServiceConfig configuration)
    : config(std::move(configuration)), savedGameFolder(config.savedGamesFolder)
{
}

LocalGamesService::~LocalGamesService() = default;

void LocalGamesService::Attach(engine::Engine& attached)
{
    engine = &attached;
    database = std::make_unique<Database>(config.database, engine->GetLog());
}

void LocalGamesService::Configure(bool enableSavedGames)
{
    savedGames = enableSavedGames;
    Say(std::string("configured, saved games ") + (enableSavedGames ? "on" : "off"));
}

void LocalGamesService::SetDebugLogging(bool on) { debugLogging = on; }

void LocalGamesService::Activate()
{
    active = true;
    Say("active");
}

void LocalGamesService::Authenticate(std::function<void(bool success)> done)
{
    Say("sign-in started");
    signIns.push_back({Now() + config.signInDelay, std::move(done)});
}

void LocalGamesService::AuthenticateBeyondTheScreen(std::function<void(bool success)> done)
{
    Say("sign-in started");
    signIns.push_back({Now() + config.signInDelay, std::move(done), true});
}

void LocalGamesService::ReportScore(std::int64_t score, const std::string& leaderboardId,
                                    std::function<void(bool success)> done)
{
    reports.push_back({FrameNumber(), score, leaderboardId, authenticated ? userName : std::string(), std::move(done)});
}

void LocalGamesService::ShowLeaderboardUI(const std::string& leaderboardId)
{
    shownLeaderboard = leaderboardId;
    if (engine) engine->LoadScreen(kLeaderboardScreen);
}

SavedGameStatus LocalGamesService::SavedGamesReady() const
{
    if (!savedGames || !authenticated || config.savedGamesFolder.empty()) return SavedGameStatus::AuthenticationError;
    return SavedGameStatus::Success;
}

void LocalGamesService::Problem(const std::string& problem) const
{
    if (!problem.empty() && engine) engine->GetLog().Line(kTag + std::string("saved games: ") + problem);
}

void LocalGamesService::OpenWithAutomaticConflictResolution(const std::string& filename,
                                                            SavedGameDataSource /*source: one copy, on disk*/,
                                                            SavedGameConflictResolution /*only the longest played*/,
                                                            SavedGameDone done)
{
    const std::string account = userName;
    savedGameRequests.push_back({FrameNumber(), [this, filename, account, done = std::move(done)](bool deliver) {
                                     SavedGameMetadata game;
                                     game.filename = filename;
                                     SavedGameStatus status = SavedGamesReady();
                                     std::string problem;
                                     if (status == SavedGameStatus::Success)
                                         status = savedGameFolder.Open(account, filename, game, problem);
                                     Problem(problem);
                                     Say("saved game " + filename + " opened: " + StatusName(status));
                                     if (deliver && done) done(status, game);
                                 }});
}

void LocalGamesService::ReadBinaryData(const SavedGameMetadata& game, SavedGameDataDone done)
{
    const std::string account = userName;
    savedGameRequests.push_back({FrameNumber(), [this, game, account, done = std::move(done)](bool deliver) {
                                     SavedGameData data;
                                     SavedGameStatus status = SavedGamesReady();
                                     std::string problem;
                                     if (status == SavedGameStatus::Success)
                                         status = savedGameFolder.Read(account, game, data, problem);
                                     Problem(problem);
                                     Say("saved game " + game.filename + " read: " + StatusName(status));
                                     if (deliver && done) done(status, data);
                                 }});
}

void LocalGamesService::CommitUpdate(const SavedGameMetadata& game, const SavedGameUpdate& update, SavedGameData data,
                                     SavedGameDone done)
{
    const std::string account = userName;
    savedGameRequests.push_back(
        {FrameNumber(), [this, game, update, data = std::move(data), account, done = std::move(done)](bool deliver) {
             SavedGameMetadata committed = game;
             committed.isOpen = false;
             SavedGameStatus status = SavedGamesReady();
             std::string problem;
             if (status == SavedGameStatus::Success)
                 status = savedGameFolder.Commit(account, game, update, data, committed, problem);
             Problem(problem);
             Say("saved game " + game.filename + " committed: " + StatusName(status));
             if (deliver && done) done(status, committed);
         }});
}

void LocalGamesService::Pump()
{
    if (!engine) return;
    if (signIns.empty() && reports.empty() && savedGameRequests.empty()) return;  // most frames
    // Take what is due first: a completion may ask the service for more.
    std::vector<PendingSignIn> dueSignIns;
    const double now = Now();
    auto notDue = std::stable_partition(signIns.begin(), signIns.end(),
                                        [now](const PendingSignIn& s) { return s.dueAt <= now + 1e-6; });
    std::move(signIns.begin(), notDue, std::back_inserter(dueSignIns));
    signIns.erase(signIns.begin(), notDue);

    std::vector<PendingReport> dueReports;
    const long frame = FrameNumber();
    auto later = std::stable_partition(reports.begin(), reports.end(),
                                       [frame](const PendingReport& r) { return r.askedInFrame < frame; });
    std::move(reports.begin(), later, std::back_inserter(dueReports));
    reports.erase(reports.begin(), later);

    for (PendingSignIn& signIn : dueSignIns) {
        const bool success = !config.signedOut;
        if (success && !authenticated) {
            authenticated = true;
            userName = config.userName.empty() ? DesktopUserName() : config.userName;
        }
        Say(success ? "signed in as " + userName : std::string("sign-in refused (signed-out mode)"));
        if (signIn.done) signIn.done(success);
    }
    std::vector<PendingSavedGame> dueSavedGames;
    auto waiting = std::stable_partition(savedGameRequests.begin(), savedGameRequests.end(),
                                         [frame](const PendingSavedGame& r) { return r.askedInFrame < frame; });
    std::move(savedGameRequests.begin(), waiting, std::back_inserter(dueSavedGames));
    savedGameRequests.erase(savedGameRequests.begin(), waiting);

    for (PendingReport& report : dueReports) {
        const bool success = !report.player.empty() && !report.leaderboardId.empty() && database &&
                             database->Record(report.leaderboardId, report.player, report.score);
        Say("score " + std::to_string(report.score) + " to " + report.leaderboardId +
            (success ? " recorded" : " refused"));
        if (report.done) report.done(success);
    }
    for (PendingSavedGame& request : dueSavedGames) request.run(request.deliver);
}

void LocalGamesService::OnScreenUnload()
{
    for (PendingSignIn& signIn : signIns)
        if (!signIn.beyondTheScreen) signIn.done = nullptr;
    for (PendingSavedGame& request : savedGameRequests) request.deliver = false;
}

std::vector<LeaderboardEntry> LocalGamesService::TopScores(const std::string& leaderboardId, int limit) const
{
    return database ? database->Top(leaderboardId, limit) : std::vector<LeaderboardEntry>{};
}

std::string LocalGamesService::DesktopUserName()
{
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_name && *entry->pw_name) return entry->pw_name;
    if (const char* user = std::getenv("USER"); user && *user) return user;
    return "Player";
}

void LocalGamesService::Say(const std::string& line) const
{
    if (debugLogging && engine) engine->GetLog().Line(kTag + line);
}

double LocalGamesService::Now() const { return engine ? engine->GetTime().realTime : 0; }

long LocalGamesService::FrameNumber() const { return engine ? engine->GetTime().frameCount : 0; }

}  // namespace platform
