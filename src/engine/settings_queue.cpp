// settings_queue.cpp: the retry thread. A batch is one BEGIN IMMEDIATE ... COMMIT; a busy database
// rolls it back and tries again a moment later, so it lands whole or not at all.
#include "engine/settings_queue.h"

#include <sqlite3.h>

#include <utility>

namespace engine {

namespace {

// How long one attempt waits for the other process's lock before the thread looks round again.
constexpr int kAttemptWaitMs = 100;

// The text is bound by pointer (SQLITE_STATIC), so `write` must stay alive and unchanged until the
// statement is finalized, as it does in Commit. A Delete has no second parameter, so only the key
// is bound.
int Bind(sqlite3_stmt* stmt, const SettingsWrite& write)
{
    sqlite3_bind_text(stmt, 1, write.key.data(), static_cast<int>(write.key.size()), SQLITE_STATIC);
    if (write.kind == SettingsWrite::Kind::SetInt) return sqlite3_bind_int64(stmt, 2, write.intValue);
    if (write.kind == SettingsWrite::Kind::SetString)
        return sqlite3_bind_text(stmt, 2, write.stringValue.data(), static_cast<int>(write.stringValue.size()),
                                 SQLITE_STATIC);
    return SQLITE_OK;
}

}  // namespace

SettingsWriteQueue::SettingsWriteQueue(std::filesystem::path file) : file(std::move(file))
{
    thread = std::thread([this] { Run(); });
}

// Batches still pending are dropped. An attempt already under way ends first, since Run looks at
// `stopping` only between attempts.
SettingsWriteQueue::~SettingsWriteQueue()
{
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    thread.join();
}

void SettingsWriteQueue::Push(SettingsBatch batch)
{
    {
        std::lock_guard lock(mutex);
        pending.push_back(std::move(batch));
    }
    wake.notify_all();
}

bool SettingsWriteQueue::Empty() const
{
    std::lock_guard lock(mutex);
    return pending.empty();
}

// `landed` is signalled when a batch leaves the queue, even one given up after an error, so 0
// means that nothing waits, not that everything was stored.
std::size_t SettingsWriteQueue::Flush(std::chrono::milliseconds limit)
{
    std::unique_lock lock(mutex);
    landed.wait_for(lock, limit, [this] { return pending.empty(); });
    return pending.size();
}

std::vector<std::string> SettingsWriteQueue::TakeLines()
{
    std::lock_guard lock(mutex);
    return std::exchange(lines, {});
}

void SettingsWriteQueue::Say(std::string line)
{
    std::lock_guard lock(mutex);
    lines.push_back(std::move(line));
}

int SettingsWriteQueue::Commit(sqlite3* db, const SettingsBatch& batch, std::string& error)
{
    // IMMEDIATE takes the write lock up front, so another writer is normally met here, before any
    // statement of the batch has run.
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return rc;
    }
    for (const SettingsWrite& write : batch) {
        const char* sql = write.kind == SettingsWrite::Kind::Delete
                              ? "DELETE FROM settings WHERE key = ?1"
                              : "INSERT INTO settings(key, value) VALUES(?1, ?2) "
                                "ON CONFLICT(key) DO UPDATE SET value = excluded.value";
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        if (rc == SQLITE_OK) rc = Bind(stmt, write);
        if (rc == SQLITE_OK) rc = sqlite3_step(stmt) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_OK) break;
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // The message is copied before ROLLBACK can replace it. A COMMIT that meets a busy
        // database leaves its transaction open, and without the rollback the next BEGIN on this
        // connection would fail.
        error = sqlite3_errmsg(db);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return rc;
}

void SettingsWriteQueue::Run()
{
    sqlite3* db = nullptr;
    std::unique_lock lock(mutex);
    while (true) {
        wake.wait(lock, [this] { return stopping || !pending.empty(); });
        if (stopping) break;
        // A copy, worked on with the mutex released, so Push and Empty need not wait for SQLite.
        // The original stays at the front, which keeps Empty false until the batch is settled.
        const SettingsBatch batch = pending.front();
        lock.unlock();
        std::string error;
        int rc = SQLITE_OK;
        if (!db) {
            rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
            if (rc == SQLITE_OK) sqlite3_busy_timeout(db, kAttemptWaitMs);
            if (rc != SQLITE_OK) error = db ? sqlite3_errmsg(db) : "cannot open";
        }
        if (rc == SQLITE_OK) rc = Commit(db, batch, error);
        // Extended codes carry the primary one in their low byte: SQLITE_BUSY_SNAPSHOT is 517, and
        // 517 & 0xff gives 5, SQLITE_BUSY.
        const int primary = rc & 0xff;
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
            lock.lock();
            if (!saidBusy) {
                saidBusy = true;
                // Pushed directly because the mutex is already held here; Say would lock it a
                // second time.
                lines.push_back("Settings store " + file.string() +
                                " is busy in another process; writes wait their turn");
            }
            // A short pause between attempts; a stop or a flush wakes it at once.
            wake.wait_for(lock, std::chrono::milliseconds(kAttemptWaitMs), [this] { return stopping; });
            continue;
        }
        if (rc != SQLITE_OK) {
            // Any other error gives this batch up, and the next one starts on a fresh connection.
            // SQLite can hand back a handle even when opening fails, so that one is closed too.
            if (db) sqlite3_close(db);
            db = nullptr;
            std::string keys;
            for (const SettingsWrite& write : batch) keys += (keys.empty() ? "" : ", ") + write.key;
            Say("Settings: cannot write " + keys + ": " + error);
        }
        lock.lock();
        pending.pop_front();
        // The busy line is said again only after the queue has drained once.
        if (pending.empty()) saidBusy = false;
        landed.notify_all();
    }
    lock.unlock();
    if (db) sqlite3_close(db);
}

}  // namespace engine
