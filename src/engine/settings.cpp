// settings.cpp: one table of typed values in WAL mode; statements prepared once, so a write costs
// a few microseconds and never blocks a frame.
#include "engine/settings.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <stdexcept>
#include <utility>

#include "engine/log.h"

namespace engine {

namespace {

class Statement {
public:
    Statement() = default;
    explicit Statement(sqlite3_stmt* s) : stmt(s) {}
    Statement(Statement&& o) noexcept : stmt(o.stmt) { o.stmt = nullptr; }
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
    ~Use()
    {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    sqlite3_stmt* stmt;
};

std::string Timestamp()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &tm);
    return text;
}

}  // namespace

struct Settings::Statements {
    Statement get, set, remove, all;
};

Settings::Settings(const std::filesystem::path& file, Log& log) : log(log), path(file)
{
    try {
        Open(file);
    } catch (const std::exception& e) {
        if (db) sqlite3_close(db);
        db = nullptr;
        statements.reset();
        std::filesystem::path aside = file;
        aside += ".unreadable-" + Timestamp();
        std::error_code ec;
        std::filesystem::rename(file, aside, ec);
        const bool setAside = !ec;
        for (const char* suffix : {"-wal", "-shm"}) {
            std::filesystem::path side = file;
            side += suffix;
            std::filesystem::path sideAside = aside;
            sideAside += suffix;
            std::filesystem::rename(side, sideAside, ec);
        }
        if (setAside) {
            log.Line("Settings store " + file.string() + " is unreadable (" + e.what() + "); set aside as " +
                     aside.string() + ", starting a fresh one");
        }
        try {
            Open(file);
        } catch (const std::exception& again) {
            // Nowhere to keep them (a folder we may not write, a full disk): play on with settings
            // that last until the game quits rather than not at all.
            if (db) sqlite3_close(db);
            db = nullptr;
            statements.reset();
            log.Line("Settings store " + file.string() + " cannot be opened (" + again.what() +
                     "); settings will not be kept after this run");
            Open(":memory:");
        }
    }
}

Settings::~Settings()
{
    statements.reset();
    if (db) sqlite3_close(db);
}

void Settings::Open(const std::filesystem::path& file)
{
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
        throw std::runtime_error(db ? sqlite3_errmsg(db) : "cannot open");
    }
    sqlite3_busy_timeout(db, 2000);
    Exec("PRAGMA journal_mode=WAL");
    // NORMAL in WAL mode: each commit is in the OS before the call returns, so a killed process
    // loses nothing, and no fsync stalls the frame.
    Exec("PRAGMA synchronous=NORMAL");
    Exec("CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID");
    Exec("SELECT count(*) FROM settings");
    statements = std::make_unique<Statements>();
    statements->get = Statement(Prepare("SELECT value FROM settings WHERE key = ?1"));
    statements->set =
        Statement(Prepare("INSERT INTO settings(key, value) VALUES(?1, ?2) "
                          "ON CONFLICT(key) DO UPDATE SET value = excluded.value"));
    statements->remove = Statement(Prepare("DELETE FROM settings WHERE key = ?1"));
    statements->all = Statement(Prepare("SELECT key, value FROM settings ORDER BY key"));
    LoadValues();
}

void Settings::LoadValues()
{
    values.clear();
    for (auto& entry : All()) {
        if (entry.isInt)
            values.emplace(entry.key, entry.intValue);
        else
            values.emplace(entry.key, std::move(entry.stringValue));
    }
}

void Settings::Exec(const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : sqlite3_errmsg(db);
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

sqlite3_stmt* Settings::Prepare(const char* sql) const
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    return stmt;
}

bool Settings::HasKey(const std::string& key) const { return values.find(key) != values.end(); }

std::int32_t Settings::GetInt(const std::string& key) const
{
    const auto it = values.find(key);
    if (it == values.end()) return 0;
    const auto* value = std::get_if<std::int64_t>(&it->second);
    return value ? static_cast<std::int32_t>(*value) : 0;
}

std::string Settings::GetString(const std::string& key) const
{
    const auto it = values.find(key);
    if (it == values.end()) return {};
    const auto* value = std::get_if<std::string>(&it->second);
    return value ? *value : std::string();
}

void Settings::SetInt(const std::string& key, std::int32_t value)
{
    Use use(statements->set.get());
    sqlite3_bind_text(use.stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int64(use.stmt, 2, value);
    if (sqlite3_step(use.stmt) != SQLITE_DONE) {
        log.Line("Settings: cannot write " + key + ": " + sqlite3_errmsg(db));
        return;
    }
    values.insert_or_assign(key, std::int64_t{value});
}

void Settings::SetString(const std::string& key, const std::string& value)
{
    Use use(statements->set.get());
    sqlite3_bind_text(use.stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(use.stmt, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    if (sqlite3_step(use.stmt) != SQLITE_DONE) {
        log.Line("Settings: cannot write " + key + ": " + sqlite3_errmsg(db));
        return;
    }
    values.insert_or_assign(key, value);
}

void Settings::DeleteKey(const std::string& key)
{
    Use use(statements->remove.get());
    sqlite3_bind_text(use.stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (sqlite3_step(use.stmt) != SQLITE_DONE) {
        log.Line("Settings: cannot delete " + key + ": " + sqlite3_errmsg(db));
        return;
    }
    values.erase(key);
}

bool Settings::Transaction(const std::function<void()>& writes)
{
    if (transactionDepth > 0) {
        writes();
        return true;
    }
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        log.Line(std::string("Settings: cannot begin a transaction: ") + sqlite3_errmsg(db));
        return false;
    }
    ++transactionDepth;
    try {
        writes();
    } catch (...) {
        --transactionDepth;
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        LoadValues();  // the memory copy follows the database back
        throw;
    }
    --transactionDepth;
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        log.Line(std::string("Settings: a transaction was not saved: ") + sqlite3_errmsg(db));
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        LoadValues();
        return false;
    }
    return true;
}

std::vector<Settings::Entry> Settings::All() const
{
    std::vector<Entry> entries;
    Use use(statements->all.get());
    while (sqlite3_step(use.stmt) == SQLITE_ROW) {
        Entry e;
        e.key = reinterpret_cast<const char*>(sqlite3_column_text(use.stmt, 0));
        e.isInt = sqlite3_column_type(use.stmt, 1) == SQLITE_INTEGER;
        e.intValue = e.isInt ? sqlite3_column_int64(use.stmt, 1) : 0;
        if (!e.isInt) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(use.stmt, 1));
            e.stringValue = text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(use.stmt, 1))) : "";
        }
        entries.push_back(std::move(e));
    }
    return entries;
}

}  // namespace engine
