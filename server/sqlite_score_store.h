// sqlite_score_store.h: the best score in a SQLite file that the store holds for itself, one row
// raised by one UPDATE statement; reads come from memory.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>

#include "score_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace scored {

class SqliteScoreStore : public ScoreStore {
public:
    /// Opens or creates the database at `file` and keeps it locked for this store alone until
    /// destroyed; throws StoreError when it cannot (a file that is not a database, a folder that
    /// cannot be written, a file another running store holds).
    explicit SqliteScoreStore(const std::filesystem::path& file);
    ~SqliteScoreStore() override;
    SqliteScoreStore(const SqliteScoreStore&) = delete;
    SqliteScoreStore& operator=(const SqliteScoreStore&) = delete;

    std::int64_t Read() override;
    std::int64_t Raise(std::int64_t value) override;

private:
    struct Closer {
        void operator()(sqlite3* db) const;
        void operator()(sqlite3_stmt* statement) const;
    };
    std::int64_t StepForValue(sqlite3_stmt* statement);
    [[noreturn]] void Fail(const char* what) const;

    std::mutex mutex;  // one connection, so one statement at a time
    std::unique_ptr<sqlite3, Closer> db;
    std::unique_ptr<sqlite3_stmt, Closer> raise;
    // Nobody else can write the file while we hold it, so the stored value is known without asking.
    std::atomic<std::int64_t> value{0};
};

}  // namespace scored
