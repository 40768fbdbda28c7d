// settings.cpp: one table of typed values in WAL mode; statements prepared once, so a write costs
// a few microseconds. A busy database never holds a frame: the write waits on the queue's thread.
#include "engine/settings.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "engine/log.h"
#include "ropeguard/utc_stamp.h"

namespace engine {

namespace {

// Settings are loaded from SQLite into `values` when the store opens, and every read is answered
// from that memory copy. A write goes straight to the database through statements prepared at
// opening; when the database is busy, or earlier writes still wait, it changes memory at once and
// goes to a queue that saves in order. A store that cannot be written leaves `statements` null or
// `keeps` false, and writes then change memory alone. Opening sorts failures into damaged, busy
// and other, and each has its own fallback.
class Statement {
public:
    Statement() = default;
    explicit Statement(sqlite3_stmt* s) : stmt(s) {}
    Statement(Statement&& o) noexcept : stmt(o.stmt) { o.stmt = nullptr; }
    // Swapping hands the old statement to `o`, whose destructor finalizes it, so nothing leaks
    // when a filled one is assigned to.
    Statement& operator=(Statement&& o) noexcept
    {
        std::swap(stmt, o.stmt);
        return *this;
    }
    ~Statement() { sqlite3_finalize(stmt); }
    sqlite3_stmt* get() const { return stmt; }

private:
    sqlite3_stmt* stmt = nullptr;
};

// Resets a shared statement when a call is done with it.
struct Use {
    explicit Use(sqlite3_stmt* s) : stmt(s) {}
    // The bindings point into the caller's strings (SQLITE_STATIC), so they are cleared before
    // those strings can go away. The reset ends the statement's run and makes it ready for the
    // next write.
    ~Use()
    {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    sqlite3_stmt* stmt;
};

std::string Timestamp() { return ropeguard::UtcStamp("%Y%m%d-%H%M%S"); }

// Extended result codes keep the primary code in their low byte: SQLITE_BUSY_SNAPSHOT is 517, and
// 517 & 0xff is 5, SQLITE_BUSY. Without the mask such codes would match neither test.
bool Damaged(int rc) { return (rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT; }
bool Busy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

}  // namespace

struct Settings::Statements {
    Statement set, remove;
};

Settings::Settings(const std::filesystem::path& file, Log& log, std::chrono::milliseconds openWait)
    : log(log), path(file)
{
    std::string error;
    const int rc = Open(file, Access::ReadWrite, openWait, error);
    if (rc == SQLITE_OK) {
        // SQLite may open a write-protected file read-only although writing was asked for. Its
        // values are loaded then, but `Open` prepares no statements.
        if (sqlite3_db_readonly(db, "main") == 1) {
            keeps = false;
            log.Line("Settings store " + file.string() +
                     " is read-only; the game plays on, but changes will not be kept after this run");
        }
        return;
    }
    // A failed open can still leave a connection, which must be closed before the file is renamed
    // or opened in another way.
    Close();
    if (Damaged(rc)) {
        SetAside(file, error);
    } else if (Busy(rc)) {
        // Never damage: the file stays as it is, and this run leaves it alone.
        keeps = false;
        log.Line("Settings store " + file.string() + " is held by another process (" + error +
                 "); the game plays on, but changes will not be kept after this run");
    } else {
        OpenReadOnly(file, error);
    }
}

Settings::~Settings()
{
    // Order matters here: the queue gets up to `kQuitWait` to finish, `Poll` logs what it
    // reported, and only then is it destroyed and the store's own connection closed.
    if (queue && queue->Flush(kQuitWait) > 0)
        log.Line("Settings store " + path.string() + " stayed busy; the last changes were not saved");
    Poll();
    queue.reset();
    Close();
}

void Settings::Close()
{
    // Statements go first: `sqlite3_close` refuses to close a connection that still has
    // unfinalized ones.
    statements.reset();
    if (db) sqlite3_close(db);
    db = nullptr;
}

void Settings::SetAside(const std::filesystem::path& file, const std::string& problem)
{
    std::filesystem::path aside = file;
    aside += ".unreadable-" + Timestamp();
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    // Kept now because the loop below reuses `ec`, and a side file that does not exist makes its
    // rename fail without mattering.
    const bool setAside = !ec;
    // The side files follow under the new name plus their suffix, so the old file keeps its log
    // and the fresh database does not meet a WAL that belongs to another.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path side = file;
        side += suffix;
        std::filesystem::path sideAside = aside;
        sideAside += suffix;
        std::filesystem::rename(side, sideAside, ec);
    }
    if (setAside)
        log.Line("Settings store " + file.string() + " is unreadable (" + problem + "); set aside as " +
                 aside.string() + ", starting a fresh one");
    std::string error;
    // When the rename failed, the damaged file is still in place and is not opened again; `error`
    // then stays empty and the log line falls back to `problem`.
    if (setAside && Open(file, Access::ReadWrite, kOpenWait, error) == SQLITE_OK) return;
    Close();
    // Nowhere to keep them (a folder we may not write, a full disk): play on with settings that
    // last until the game quits rather than not at all.
    keeps = false;
    log.Line("Settings store " + file.string() + " cannot be opened (" + (error.empty() ? problem : error) +
             "); settings will not be kept after this run");
}

void Settings::OpenReadOnly(const std::filesystem::path& file, const std::string& problem)
{
    keeps = false;
    std::error_code ec;
    // A missing file has nothing to read, so it goes straight to empty settings.
    if (std::filesystem::is_regular_file(file, ec)) {
        // Read-only first; "immutable" reads the file alone when its "-wal" or "-shm" cannot be used.
        for (Access access : {Access::ReadOnly, Access::Immutable}) {
            std::string error;
            if (Open(file, access, kOpenWait, error) == SQLITE_OK) {
                log.Line("Settings store " + file.string() + " cannot be written (" + problem +
                         "); the game plays on with what it holds, but changes will not be kept after this run");
                return;
            }
            Close();
        }
    }
    // A failed attempt may have loaded some rows before its error; they are dropped rather than
    // played with as a partial set.
    values.clear();
    log.Line("Settings store " + file.string() + " cannot be opened (" + problem +
             "); settings will not be kept after this run");
}

int Settings::Open(const std::filesystem::path& file, Access access, std::chrono::milliseconds wait, std::string& error)
{
    std::string name = file.string();
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (access != Access::ReadWrite) {
        // A URI, so that the mode can be given; the characters a URI gives meaning to are escaped.
        std::string uri = "file:";
        for (const char c : file.string()) {
            if (c == '?' || c == '#' || c == '%') {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
                uri += hex;
            } else {
                uri += c;
            }
        }
        name = uri + (access == Access::Immutable ? "?immutable=1" : "?mode=ro");
        flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
    }
    std::error_code absent;
    const auto size = std::filesystem::file_size(file, absent);
    const bool newFile = access == Access::ReadWrite && (absent || size == 0);
    int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : "cannot open";
        return rc;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, static_cast<int>(wait.count()));
    if (access == Access::ReadWrite) {
        // A new file holds nothing to lose yet: its switch to WAL and its empty table go without the
        // flushes of a rollback journal and a first WAL, and the switch keeps its journal in memory
        // (no journal file made and deleted); a file torn by a crash here is set aside at the next
        // open, as any other.
        if (newFile && ((rc = Exec("PRAGMA synchronous=OFF", error)) != SQLITE_OK ||
                        (rc = Exec("PRAGMA journal_mode=MEMORY", error)) != SQLITE_OK))
            return rc;
        if ((rc = Exec("PRAGMA journal_mode=WAL", error)) != SQLITE_OK) return rc;
        if ((rc = Exec("CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) "
                       "WITHOUT ROWID",
                       error)) != SQLITE_OK)
            return rc;
        // NORMAL in WAL mode: each commit is in the OS before the call returns, so a killed process
        // loses nothing, and no fsync stalls the frame.
        if ((rc = Exec("PRAGMA synchronous=NORMAL", error)) != SQLITE_OK) return rc;
    }
    if ((rc = LoadValues(error)) != SQLITE_OK) return rc;
    if (access == Access::ReadWrite && sqlite3_db_readonly(db, "main") != 1) {
        auto prepared = std::make_unique<Statements>();
        for (auto [target, sql] : {std::pair{&prepared->set,
                                             "INSERT INTO settings(key, value) VALUES(?1, ?2) "
                                             "ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
                                   std::pair{&prepared->remove, "DELETE FROM settings WHERE key = ?1"}}) {
            sqlite3_stmt* stmt = nullptr;
            if ((rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr)) != SQLITE_OK) {
                error = sqlite3_errmsg(db);
                return rc;
            }
            *target = Statement(stmt);
        }
        statements = std::move(prepared);
    }
    // Writes on the frame's path never wait: a busy database sends them to the queue instead.
    sqlite3_busy_timeout(db, 0);
    return SQLITE_OK;
}

// Replaces the memory copy with the table's rows. Integers stay integers and all other types are
// read as text, with the byte count giving the length, so a value containing a zero byte is not
// cut short.
int Settings::LoadValues(std::string& error)
{
    values.clear();
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &raw, nullptr);
    Statement stmt(raw);
    if (rc != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        // A store that was never written holds no table yet: nothing to read.
        return sqlite3_db_readonly(db, "main") == 1 && error.starts_with("no such table") ? SQLITE_OK : rc;
    }
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
        if (!key) continue;
        if (sqlite3_column_type(stmt.get(), 1) == SQLITE_INTEGER) {
            values.insert_or_assign(key, std::int64_t{sqlite3_column_int64(stmt.get(), 1)});
        } else {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 1));
            values.insert_or_assign(
                key, text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt.get(), 1)))
                          : std::string());
        }
    }
    // The loop also ends on an error, so anything but SQLITE_DONE means that the rows read so far
    // may be incomplete.
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db);
        return rc;
    }
    return SQLITE_OK;
}

int Settings::Exec(const char* sql, std::string& error)
{
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) error = message ? message : sqlite3_errmsg(db);
    // The message is SQLite's allocation and is freed here after `error` has copied it; freeing
    // null does nothing.
    sqlite3_free(message);
    return rc;
}

bool Settings::HasKey(std::string_view key) const { return values.find(key) != values.end(); }

std::int32_t Settings::GetInt(std::string_view key) const
{
    const auto it = values.find(key);
    if (it == values.end()) return 0;
    const auto* value = std::get_if<std::int64_t>(&it->second);
    return value ? static_cast<std::int32_t>(*value) : 0;
}

std::string Settings::GetString(std::string_view key) const
{
    const auto it = values.find(key);
    if (it == values.end()) return {};
    const auto* value = std::get_if<std::string>(&it->second);
    return value ? *value : std::string();
}

void Settings::SetInt(const std::string& key, std::int32_t value)
{
    Write({SettingsWrite::Kind::SetInt, key, value, {}});
}

void Settings::SetString(const std::string& key, const std::string& value)
{
    Write({SettingsWrite::Kind::SetString, key, 0, value});
}

void Settings::DeleteKey(const std::string& key) { Write({SettingsWrite::Kind::Delete, key, 0, {}}); }

// Changes the memory copy only; `Write` decides whether that comes before or after the disk.
void Settings::Apply(const SettingsWrite& write)
{
    if (write.kind == SettingsWrite::Kind::Delete)
        values.erase(write.key);
    else if (write.kind == SettingsWrite::Kind::SetInt)
        values.insert_or_assign(write.key, write.intValue);
    else
        values.insert_or_assign(write.key, write.stringValue);
}

void Settings::Queue(SettingsBatch batch)
{
    // Made on first need, so a store that never meets a busy database has no queue.
    if (!queue) queue = std::make_unique<SettingsWriteQueue>(path);
    queue->Push(std::move(batch));
}

// Binds without copying, which is sound because `use` clears the bindings before `write` can end.
// `rc` goes back to the caller, which must tell a busy database from a real failure.
bool Settings::WriteNow(const SettingsWrite& write, int& rc)
{
    const bool remove = write.kind == SettingsWrite::Kind::Delete;
    Use use(remove ? statements->remove.get() : statements->set.get());
    sqlite3_bind_text(use.stmt, 1, write.key.data(), static_cast<int>(write.key.size()), SQLITE_STATIC);
    if (write.kind == SettingsWrite::Kind::SetInt)
        sqlite3_bind_int64(use.stmt, 2, write.intValue);
    else if (write.kind == SettingsWrite::Kind::SetString)
        sqlite3_bind_text(use.stmt, 2, write.stringValue.data(), static_cast<int>(write.stringValue.size()),
                          SQLITE_STATIC);
    rc = sqlite3_step(use.stmt);
    return rc == SQLITE_DONE;
}

bool Settings::Write(SettingsWrite write)
{
    if (!keeps || !statements) {  // kept for this run only, as said when the store opened
        Apply(write);
        return true;
    }
    // Inside a transaction that could not begin on the database, writes are collected here to be
    // queued together as one batch.
    if (recording) {
        Apply(write);
        recording->push_back(std::move(write));
        return true;
    }
    // A direct write must not overtake queued ones: if 1 is queued for a key and 2 were written
    // directly, the queue would later put 1 back.
    if (!Waiting()) {
        int rc = SQLITE_OK;
        if (WriteNow(write, rc)) {
            Apply(write);
            return true;
        }
        // Within a direct transaction even a busy write counts as a failure, since queuing it
        // would split it from the others. Memory is not changed by the failed write, and the flag
        // makes `Transaction` roll everything back.
        if (!Busy(rc) || transactionDepth > 0) {
            log.Line(std::string("Settings: cannot ") +
                     (write.kind == SettingsWrite::Kind::Delete ? "delete " : "write ") + write.key + ": " +
                     sqlite3_errmsg(db));
            if (transactionDepth > 0) transactionFailed = true;
            return false;
        }
    }
    // Busy, or behind writes that are: in memory now, on disk in its turn.
    Apply(write);
    Queue({std::move(write)});
    return true;
}

bool Settings::Transaction(const std::function<void()>& writes)
{
    // A nested call joins the outer transaction: its writes land or are undone with the outer one,
    // so true here does not mean that they are saved.
    if (transactionDepth > 0) {
        writes();
        return true;
    }
    const auto before = values;  // what the memory copy returns to when the transaction does not land
    // IMMEDIATE takes the write lock at the start, so a busy database shows here, before any write
    // has run, and the batch path can be chosen for the whole group.
    const bool direct = keeps && statements && !Waiting() &&
                        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (keeps && statements && !direct) recording.emplace();
    ++transactionDepth;
    transactionFailed = false;
    try {
        writes();
    } catch (...) {
        // An exception undoes the group on disk and in memory, and drops what was recorded, before
        // it goes on to the caller.
        --transactionDepth;
        recording.reset();
        if (direct) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        values = before;
        throw;
    }
    --transactionDepth;
    if (recording) {
        SettingsBatch batch = std::move(*recording);
        recording.reset();
        // True here means accepted: memory has the changes and the disk gets them in the queue's
        // turn.
        if (!batch.empty()) Queue(std::move(batch));
        return true;
    }
    if (!direct) return true;
    // A failed write skips the COMMIT. The rollback is needed after a failed COMMIT too, which can
    // leave the transaction open and make the next BEGIN fail.
    if (transactionFailed || sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        log.Line(std::string("Settings: a transaction was not saved: ") + sqlite3_errmsg(db));
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        values = before;
        return false;
    }
    return true;
}

// True when nothing is left queued within `limit`; the queue's messages are logged either way.
bool Settings::Flush(std::chrono::milliseconds limit)
{
    const bool done = !queue || queue->Flush(limit) == 0;
    Poll();
    return done;
}

// Messages from the queue reach the log only here, on the thread that calls this.
void Settings::Poll()
{
    if (!queue) return;
    for (const std::string& line : queue->TakeLines()) log.Line(line);
}

std::vector<Settings::Entry> Settings::All() const
{
    std::vector<Entry> entries;
    entries.reserve(values.size());
    for (const auto& [key, value] : values) {
        const auto* number = std::get_if<std::int64_t>(&value);
        entries.push_back(
            {key, number != nullptr, number ? *number : 0, number ? std::string() : std::get<std::string>(value)});
    }
    // Sorted by key, so the result does not depend on the container's order.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return entries;
}

}  // namespace engine
