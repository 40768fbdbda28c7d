// sqlite_score_store.cpp: the file is held for this store alone by an flock(2) taken at open (a
// second service on the same file is refused); a raise is a single "UPDATE ... SET value =
// max(value, ?)", so the stored value can never go down, and its answer is kept for the reads.
// The raising connection never checkpoints: a second connection on a thread of its own copies the WAL
// back in the background, so the WAL starts over from its beginning and stays small, and the
// checkpoint's flushes are never on a request's path.
#include "sqlite_score_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace scored {

namespace {

constexpr int kBusyMilliseconds = 1000;
// How long written frames wait for the checkpointer: often enough that the WAL starts over between
// players' raises, seldom enough that a storm of raises meets few of its flushes.
constexpr auto kCheckpointPause = std::chrono::milliseconds(20);

}  // namespace

void SqliteScoreStore::Closer::operator()(sqlite3* handle) const { sqlite3_close(handle); }
void SqliteScoreStore::Closer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

SqliteScoreStore::FileLock::~FileLock()
{
    if (fd >= 0) close(fd);
}

SqliteScoreStore::SqliteScoreStore(const std::filesystem::path& file)
{
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, "unix-excl");
    db.reset(handle);  // closed even when opening failed
    if (rc != SQLITE_OK) Fail(("cannot open " + file.string()).c_str());
    // flock, not SQLite's exclusive locking mode: that mode would keep a second connection (the
    // checkpointer's) out too. flock and SQLite's fcntl locks do not meet on Linux. The "unix-excl" VFS
    // keeps other processes out as well, and the WAL's index in this process's memory, so a commit
    // takes no file locks.
    held.fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (held.fd < 0 || flock(held.fd, LOCK_EX | LOCK_NB) != 0)
        throw StoreError("cannot use " + file.string() + ": database is locked by another running service");
    sqlite3_busy_timeout(db.get(), kBusyMilliseconds);
    const std::string setup =
        "PRAGMA journal_mode = WAL;"
        // A commit in WAL mode never flushes at NORMAL either; what OFF leaves out on this connection is
        // the flush of the WAL's header when the WAL starts over, which would fall on a raise. The
        // checkpointer's connection runs every checkpoint at NORMAL (the WAL flushed before the file is
        // written, the file after), so a power cut still finds the file whole, as at NORMAL, and may
        // lose only the raises since the last checkpoint; a killed process loses nothing.
        "PRAGMA synchronous = OFF;"
        "PRAGMA wal_autocheckpoint = 0;"  // the checkpointer's thread does it
        "PRAGMA journal_size_limit = " +
        std::to_string(kWalKeptBytes) +
        ";"
        "CREATE TABLE IF NOT EXISTS best_score (id INTEGER PRIMARY KEY CHECK (id = 1), value INTEGER NOT NULL);"
        "INSERT OR IGNORE INTO best_score (id, value) VALUES (1, 0);";
    if (sqlite3_exec(db.get(), setup.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail(("cannot use " + file.string() + " as the best-score database").c_str());
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db.get(), "SELECT value FROM best_score WHERE id = 1", -1, &statement, nullptr) != SQLITE_OK)
        Fail("cannot prepare the read");
    std::unique_ptr<sqlite3_stmt, Closer> read(statement);
    value = StepForValue(read.get());
    if (sqlite3_prepare_v2(db.get(), "UPDATE best_score SET value = max(value, ?1) WHERE id = 1 RETURNING value", -1,
                           &statement, nullptr) != SQLITE_OK)
        Fail("cannot prepare the raise");
    raise.reset(statement);
    handle = nullptr;
    const int opened = sqlite3_open_v2(file.c_str(), &handle, SQLITE_OPEN_READWRITE, "unix-excl");
    checkpointer.reset(handle);
    if (opened != SQLITE_OK ||
        sqlite3_exec(checkpointer.get(), "PRAGMA synchronous = NORMAL;", nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail("cannot open the checkpointer's connection");
    sqlite3_busy_timeout(checkpointer.get(), kBusyMilliseconds);
    // The file at its full size now (a new table lives in the WAL until a checkpoint): later checkpoints
    // only overwrite pages in place, so they need no free space, even on a volume that the WAL filled.
    CheckpointAndRestart();
    checkpointThread = std::thread([this] { Checkpointing(); });
}

SqliteScoreStore::~SqliteScoreStore()
{
    {
        std::lock_guard lock(checkpointMutex);
        stopping = true;
    }
    stopAsked.notify_all();
    checkpointThread.join();
    // The raising connection first: the last to close folds the WAL into the file, and the checkpointer's
    // does it with its flushes.
    raise.reset();
    db.reset();
    checkpointer.reset();
}

std::int64_t SqliteScoreStore::Read() { return value; }

std::int64_t SqliteScoreStore::Raise(std::int64_t candidate)
{
    // Only this store writes the file, so a value at or below the stored one changes nothing.
    if (const std::int64_t stored = value; candidate <= stored) return stored;
    // Raises that wait for the connection together are committed together: the one that gets it
    // first writes the greatest of them, and the others find their value stored when their turn comes.
    for (std::int64_t seen = waitingMost; candidate > seen && !waitingMost.compare_exchange_weak(seen, candidate);) {
    }
    std::lock_guard lock(mutex);
    if (const std::int64_t stored = value; candidate <= stored) return stored;
    candidate = std::max(candidate, waitingMost.load());
    sqlite3_bind_int64(raise.get(), 1, candidate);
    std::int64_t stored = 0;
    try {
        stored = StepForValue(raise.get());
    } catch (const StoreError&) {
        // A full volume: the WAL may be what fills it. Start it over, once, and try again; this request
        // pays for the checkpoint, as it would otherwise fail.
        const int code = sqlite3_errcode(db.get()) & 0xff;
        if (code != SQLITE_FULL && code != SQLITE_IOERR) throw;
        CheckpointAndRestart();
        sqlite3_bind_int64(raise.get(), 1, candidate);
        stored = StepForValue(raise.get());
    }
    value = stored;
    std::lock_guard frames(checkpointMutex);
    ++framesSinceCheckpoint;
    return stored;
}

void SqliteScoreStore::Checkpointing()
{
    std::unique_lock lock(checkpointMutex);
    while (!stopping) {
        stopAsked.wait_for(lock, kCheckpointPause, [this] { return stopping; });
        if (framesSinceCheckpoint == 0) continue;
        framesSinceCheckpoint = 0;
        lock.unlock();
        // PASSIVE never takes the writer's lock: raises go on while it copies and flushes. The WAL starts
        // over at the first raise after a checkpoint that caught up with it.
        int walFrames = 0, copied = 0;
        int rc = SQLITE_OK;
        {
            std::lock_guard one(checkpointing);
            rc = sqlite3_wal_checkpoint_v2(checkpointer.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &walFrames, &copied);
            ++checkpoints;
        }
        if (rc == SQLITE_OK && walFrames >= kWalForcedFrames) CheckpointAndRestart();
        lock.lock();
    }
}

void SqliteScoreStore::CheckpointAndRestart()
{
    std::lock_guard one(checkpointing);  // SQLite runs one checkpoint at a time and would refuse this one
    sqlite3_wal_checkpoint_v2(checkpointer.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    ++checkpoints;
}

std::int64_t SqliteScoreStore::StepForValue(sqlite3_stmt* statement)
{
    const int rc = sqlite3_step(statement);
    const std::int64_t value = rc == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
    // Run the statement to its end so an UPDATE's transaction commits before the answer goes out.
    const int done = rc == SQLITE_ROW ? sqlite3_step(statement) : rc;
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc != SQLITE_ROW || done != SQLITE_DONE) Fail("the best-score row is missing or unreadable");
    return value;
}

void SqliteScoreStore::Fail(const char* what) const
{
    throw StoreError(std::string(what) + ": " + (db ? sqlite3_errmsg(db.get()) : "out of memory"));
}

}  // namespace scored
