// sqlite_score_store.cpp: the file is locked exclusively at open (no per-statement file locks, and a
// second service on the same file is refused); a raise is a single "UPDATE ... SET value =
// max(value, ?)", so the stored value can never go down, and its answer is kept for the reads.
#include "sqlite_score_store.h"

#include <sqlite3.h>

#include <string>

namespace scored {

namespace {

constexpr int kBusyMilliseconds = 1000;  // only opening can meet a lock: another store holding the file

}  // namespace

void SqliteScoreStore::Closer::operator()(sqlite3* handle) const { sqlite3_close(handle); }
void SqliteScoreStore::Closer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

SqliteScoreStore::SqliteScoreStore(const std::filesystem::path& file)
{
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db.reset(handle);  // closed even when opening failed
    if (rc != SQLITE_OK) Fail(("cannot open " + file.string()).c_str());
    sqlite3_busy_timeout(db.get(), kBusyMilliseconds);
    const char* setup =
        "PRAGMA locking_mode = EXCLUSIVE;"
        "PRAGMA journal_mode = WAL;"
        // In WAL mode NORMAL still survives a killed process; only a power cut may lose the last raises.
        "PRAGMA synchronous = NORMAL;"
        "CREATE TABLE IF NOT EXISTS best_score (id INTEGER PRIMARY KEY CHECK (id = 1), value INTEGER NOT NULL);"
        "INSERT OR IGNORE INTO best_score (id, value) VALUES (1, 0);";
    if (sqlite3_exec(db.get(), setup, nullptr, nullptr, nullptr) != SQLITE_OK)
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
}

SqliteScoreStore::~SqliteScoreStore() = default;

std::int64_t SqliteScoreStore::Read() { return value; }

std::int64_t SqliteScoreStore::Raise(std::int64_t candidate)
{
    // Only this store writes the file, so a value at or below the stored one changes nothing.
    if (const std::int64_t stored = value; candidate <= stored) return stored;
    std::lock_guard lock(mutex);
    sqlite3_bind_int64(raise.get(), 1, candidate);
    const std::int64_t stored = StepForValue(raise.get());
    value = stored;
    return stored;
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
