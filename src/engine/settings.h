// settings.h: the persistent store of the game's integer and string values by key, on SQLite.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Log;

/// Values are read once when the store opens and kept in memory, so a read costs no query; every
/// write goes to the database at once. One process at a time owns the store.
class Settings {
public:
    /// Opens (or creates) the store at `file`. A file that is not a readable database is set aside
    /// as "<file>.unreadable-<timestamp>", never deleted, and a fresh store is started.
    Settings(const std::filesystem::path& file, Log& log);
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    bool HasKey(const std::string& key) const;
    /// An absent key, or one holding a string, reads as 0.
    std::int32_t GetInt(const std::string& key) const;
    /// An absent key, or one holding an integer, reads as "".
    std::string GetString(const std::string& key) const;
    /// Each write is committed at once, and survives a killed process.
    void SetInt(const std::string& key, std::int32_t value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);

    /// Runs `writes` in one transaction: all of them land or none does (false, with a log line, when
    /// none did). An exception from `writes` rolls back and passes on. Nesting joins the outer one.
    bool Transaction(const std::function<void()>& writes);

    struct Entry {
        std::string key;
        bool isInt;
        std::int64_t intValue;
        std::string stringValue;
    };
    std::vector<Entry> All() const;

private:
    void Open(const std::filesystem::path& file);
    void LoadValues();
    void Exec(const char* sql);
    sqlite3_stmt* Prepare(const char* sql) const;

    Log& log;
    std::filesystem::path path;
    sqlite3* db = nullptr;
    struct Statements;
    std::unique_ptr<Statements> statements;
    int transactionDepth = 0;
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    std::unordered_map<std::string, std::variant<std::int64_t, std::string>, Hash, std::equal_to<>> values;
};

}  // namespace engine
