// sqlite_score_store.h: the best score in a SQLite file that the store holds for itself, one row
// raised by one UPDATE statement; reads come from memory, and the WAL is checkpointed by a thread of
// the store's own so that a raise never waits for the disk's flushes.
#pragma once

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "score_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace scored {

/// The WAL's size kept once it has started over; past `kWalForcedFrames` (a storm of raises that
/// never lets a checkpoint catch up) the checkpointer holds writers back until the WAL starts over.
inline constexpr long long kWalKeptBytes = 256 * 1024;
inline constexpr int kWalForcedFrames = 4096;

class SqliteScoreStore : public ScoreStore {
public:
    /// Opens or creates the database at `file` and keeps it for this store alone until destroyed;
    /// throws StoreError when it cannot (a file that is not a database, a folder that cannot be
    /// written, a file another running store holds).
    explicit SqliteScoreStore(const std::filesystem::path& file);
    ~SqliteScoreStore() override;
    SqliteScoreStore(const SqliteScoreStore&) = delete;
    SqliteScoreStore& operator=(const SqliteScoreStore&) = delete;

    std::int64_t Read() override;
    std::int64_t Seen() override { return value; }
    bool SeenIsStored() const override { return true; }
    bool Remote() const override { return false; }
    std::int64_t Raise(std::int64_t value) override;

    /// Checkpoints run so far by the store's thread (for tests and benchmarks).
    long Checkpoints() const { return checkpoints; }

private:
    struct Closer {
        void operator()(sqlite3* db) const;
        void operator()(sqlite3_stmt* statement) const;
    };
    struct FileLock {  // an flock(2) on the database file, kept for the store's life
        int fd = -1;
        ~FileLock();
    };
    std::int64_t StepForValue(sqlite3_stmt* statement);
    [[noreturn]] void Fail(const char* what) const;
    void Checkpointing();
    /// A full checkpoint that starts the WAL over, holding writers back while it runs.
    void CheckpointAndRestart();

    FileLock held;     // released last, after both connections have closed
    std::mutex mutex;  // one connection, so one statement at a time
    std::unique_ptr<sqlite3, Closer> db;
    std::unique_ptr<sqlite3_stmt, Closer> raise;
    // Nobody else can write the file while we hold it, so the stored value is known without asking.
    std::atomic<std::int64_t> value{0};
    std::atomic<std::int64_t> waitingMost{0};  // the greatest raise asked for so far

    std::unique_ptr<sqlite3, Closer> checkpointer;  // a connection of its own, for checkpoints only
    std::mutex checkpointing;                       // held while either connection checkpoints
    std::mutex checkpointMutex;
    std::condition_variable stopAsked;
    int framesSinceCheckpoint = 0;
    bool stopping = false;
    std::atomic<long> checkpoints{0};
    std::thread checkpointThread;
};

}  // namespace scored
