// leaderboard_file.cpp: the leaderboard's two statements on a connection that never waits on the main
// thread, and the retry thread that takes over while another process holds the file.
#include "platform/leaderboard_file.h"

#include <sqlite3.h>

#include <optional>
#include <utility>

#include "engine/log.h"

namespace platform {

namespace {

/// The first open may wait this long (before the first frame) for a file another process is writing.
constexpr int kOpenWaitMs = 2000;
/// How long the retry thread's connection waits for the lock at each try.
constexpr int kRetryWaitMs = 250;

std::int64_t UnixMillis()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

enum class LeaderboardStep { Done, Busy, Failed };

/// One connection to the file with its two statements; `waitMs` is how long a statement waits for
/// another process's lock (0: not at all).
class LeaderboardConnection {
public:
    LeaderboardConnection() = default;
    ~LeaderboardConnection() { Close(); }
    LeaderboardConnection(const LeaderboardConnection&) = delete;
    LeaderboardConnection& operator=(const LeaderboardConnection&) = delete;

    bool Open(const std::filesystem::path& file, int waitMs)
    {
        Close();
        std::error_code absent;
        const auto size = std::filesystem::file_size(file, absent);
        if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) return false;
        sqlite3_busy_timeout(db, kOpenWaitMs);
        // A new file holds nothing to lose yet: its switch to WAL and its empty table go without the
        // flushes of a rollback journal and a first WAL, the switch's journal in memory (a file torn
        // by a crash here is set aside at the next open).
        const bool created = absent || size == 0;
        if (created && sqlite3_exec(db, "PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY", nullptr, nullptr,
                                    nullptr) != SQLITE_OK)
            return false;
        const char* setup =
            "PRAGMA journal_mode=WAL;"
            "CREATE TABLE IF NOT EXISTS scores (leaderboard TEXT NOT NULL, player TEXT NOT NULL,"
            " score INTEGER NOT NULL, achieved INTEGER NOT NULL, PRIMARY KEY (leaderboard, player)) WITHOUT ROWID;"
            "SELECT count(*) FROM scores; PRAGMA synchronous=NORMAL;";
        if (sqlite3_exec(db, setup, nullptr, nullptr, nullptr) != SQLITE_OK) return false;
        if (created) createdVersion = DataVersion();
        sqlite3_busy_timeout(db, waitMs);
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

    LeaderboardStep Record(const std::string& leaderboardId, const std::string& player, std::int64_t score,
                           std::string& error)
    {
        recorded = true;
        sqlite3_bind_text(record, 1, leaderboardId.data(), static_cast<int>(leaderboardId.size()), SQLITE_STATIC);
        sqlite3_bind_text(record, 2, player.data(), static_cast<int>(player.size()), SQLITE_STATIC);
        sqlite3_bind_int64(record, 3, score);
        sqlite3_bind_int64(record, 4, UnixMillis());
        const LeaderboardStep step = Outcome(sqlite3_step(record), SQLITE_DONE, error);
        sqlite3_reset(record);
        sqlite3_clear_bindings(record);
        return step;
    }

    LeaderboardStep Top(const std::string& leaderboardId, int limit, std::vector<LeaderboardEntry>& rows,
                        std::string& error)
    {
        rows.clear();
        if (limit <= 0) return LeaderboardStep::Done;
        sqlite3_bind_text(top, 1, leaderboardId.data(), static_cast<int>(leaderboardId.size()), SQLITE_STATIC);
        sqlite3_bind_int(top, 2, limit);
        int code;
        while ((code = sqlite3_step(top)) == SQLITE_ROW) {
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(top, 0));
            rows.push_back({static_cast<int>(rows.size()) + 1, name ? name : "", sqlite3_column_int64(top, 1)});
        }
        const LeaderboardStep step = Outcome(code, SQLITE_DONE, error);
        if (step != LeaderboardStep::Done) rows.clear();
        sqlite3_reset(top);
        sqlite3_clear_bindings(top);
        return step;
    }

    void Close()
    {
        sqlite3_finalize(record);
        sqlite3_finalize(top);
        record = top = nullptr;
        // A file made by this connection that no one has written to since (no score recorded here,
        // none committed by another connection) holds only its empty table, made without flushes:
        // its close's checkpoint goes without them too (the WAL, the folder, the file).
        if (db && createdVersion && !recorded && DataVersion() == createdVersion)
            sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        if (db) sqlite3_close(db);
        db = nullptr;
        createdVersion.reset();
        recorded = false;
    }

private:
    LeaderboardStep Outcome(int code, int done, std::string& error) const
    {
        if (code == done) return LeaderboardStep::Done;
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED) return LeaderboardStep::Busy;
        error = sqlite3_errmsg(db);
        return LeaderboardStep::Failed;
    }
    bool Prepare(const char* sql, sqlite3_stmt*& statement)
    {
        return sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK;
    }
    /// Changes when another connection (this process's or another's) commits to the file.
    std::optional<std::int64_t> DataVersion() const
    {
        sqlite3_stmt* statement = nullptr;
        std::optional<std::int64_t> version;
        if (sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            version = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        return version;
    }

    sqlite3* db = nullptr;
    std::optional<std::int64_t> createdVersion;  // the file's data version once this connection made it
    bool recorded = false;                       // a score was recorded through this connection
    sqlite3_stmt* record = nullptr;
    sqlite3_stmt* top = nullptr;
};

LeaderboardFile::LeaderboardFile(std::filesystem::path path, engine::Log& log)
    : file(std::move(path)), log(log), connection(std::make_unique<LeaderboardConnection>())
{
    if (connection->Open(file, 0)) return;
    connection->Close();
    std::filesystem::path aside = file;
    aside += ".unreadable-" + std::to_string(UnixMillis());
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    log.Line(std::string(kLocalGamesTag) + "leaderboard file " + file.string() + " is unreadable; set aside as " +
             aside.string());
    if (!connection->Open(file, 0)) {
        log.Line(std::string(kLocalGamesTag) + "cannot open leaderboard file " + file.string() +
                 "; scores are not kept");
        connection.reset();
    }
}

LeaderboardFile::~LeaderboardFile()
{
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    if (thread.joinable()) thread.join();
}

void LeaderboardFile::Record(const std::string& leaderboardId, const std::string& player, std::int64_t score,
                             RecordDone done)
{
    if (!connection) {
        if (done) done(false);
        return;
    }
    // Behind the requests already waiting, or after the file turned out busy: the retry thread's.
    const auto queue = [&] { Queue({true, leaderboardId, player, score, 0}, {std::move(done), {}}); };
    if (!waiting.empty()) return queue();
    std::string error;
    const LeaderboardStep step = connection->Record(leaderboardId, player, score, error);
    if (step == LeaderboardStep::Busy) return queue();
    if (step == LeaderboardStep::Failed) log.Line(std::string(kLocalGamesTag) + "cannot record a score: " + error);
    if (done) done(step == LeaderboardStep::Done);
}

void LeaderboardFile::Top(const std::string& leaderboardId, int limit, TopDone done)
{
    const auto queue = [&] { Queue({false, leaderboardId, {}, 0, limit}, {{}, std::move(done)}); };
    if (connection && !waiting.empty()) return queue();
    std::vector<LeaderboardEntry> rows;
    std::string error;
    const LeaderboardStep step =
        connection ? connection->Top(leaderboardId, limit, rows, error) : LeaderboardStep::Done;
    if (step == LeaderboardStep::Busy) return queue();
    if (step == LeaderboardStep::Failed)
        log.Line(std::string(kLocalGamesTag) + "cannot read the leaderboard: " + error);
    if (done) done(std::move(rows));
}

void LeaderboardFile::Queue(Request request, Completion completion)
{
    if (waiting.empty()) log.Line(std::string(kLocalGamesTag) + "leaderboard file busy: the request waits its turn");
    waiting.push_back(std::move(completion));
    {
        std::lock_guard lock(mutex);
        pending.push_back(std::move(request));
        if (!thread.joinable()) thread = std::thread([this] { Run(); });
    }
    wake.notify_one();
}

void LeaderboardFile::Pump()
{
    // Answers, and the lines said with them, come only for requests handed over: none out, none come.
    if (waiting.empty()) return;
    std::unique_lock lock(mutex);
    if (answers.empty() && lines.empty()) return;  // nothing came back yet (and no deque is built)
    std::deque<Answer> arrived;
    std::vector<std::string> said;
    arrived.swap(answers);
    said.swap(lines);
    lock.unlock();
    for (const std::string& line : said) log.Line(kLocalGamesTag + line);
    for (Answer& answer : arrived) {  // answers come in the order of the requests
        Completion completion = std::move(waiting.front());
        waiting.pop_front();
        if (completion.recordDone) completion.recordDone(answer.recorded);
        if (completion.topDone) completion.topDone(std::move(answer.rows));
    }
}

std::size_t LeaderboardFile::Flush(std::chrono::milliseconds limit)
{
    std::unique_lock lock(mutex);
    answered.wait_for(lock, limit, [this] { return pending.empty(); });
    return pending.size();
}

void LeaderboardFile::Run()
{
    LeaderboardConnection retry;
    bool open = false;
    std::unique_lock lock(mutex);
    while (true) {
        wake.wait(lock, [this] { return stopping || !pending.empty(); });
        if (pending.empty() || stopping) return;  // nothing left, or the end: what waits is dropped
        const Request request = pending.front();
        lock.unlock();
        Answer answer;
        std::string error;
        if (!open) open = retry.Open(file, kRetryWaitMs);
        LeaderboardStep step = open ? LeaderboardStep::Busy : LeaderboardStep::Failed;
        if (open && request.record) step = retry.Record(request.leaderboardId, request.player, request.score, error);
        if (open && !request.record) step = retry.Top(request.leaderboardId, request.limit, answer.rows, error);
        lock.lock();
        if (!open) {  // the file is still held (or gone): try the open again after a while
            wake.wait_for(lock, std::chrono::milliseconds(kRetryWaitMs), [this] { return stopping; });
            continue;
        }
        if (step == LeaderboardStep::Busy) {
            // The statement waited its time-out; a short pause as well, should SQLite have answered at once.
            wake.wait_for(lock, std::chrono::milliseconds(10), [this] { return stopping; });
            continue;
        }
        if (step == LeaderboardStep::Failed)
            lines.push_back(std::string(request.record ? "cannot record a score: " : "cannot read the leaderboard: ") +
                            error);
        answer.recorded = step == LeaderboardStep::Done && request.record;
        pending.pop_front();
        answers.push_back(std::move(answer));
        if (pending.empty()) answered.notify_all();
    }
}

}  // namespace platform
