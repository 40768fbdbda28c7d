// settings.h: the persistent store of the game's integer and string values by key, on SQLite.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/settings_queue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Log;

/// Values are read once when the store opens and kept in memory, so a read costs no query; a write
/// goes to the database at once, or, when another process holds it, waits its turn on a thread of
/// its own (in order, transactions whole) so that no frame waits for a lock.
class Settings {
public:
    /// How long opening waits for another process's lock (before the first frame).
    static constexpr std::chrono::milliseconds kOpenWait{5000};
    /// How long quitting waits for queued writes to land.
    static constexpr std::chrono::milliseconds kQuitWait{10000};

    /// Opens (or creates) the store at `file`. Only a file SQLite reports as damaged (not a database,
    /// corrupt) is set aside as "<file>.unreadable-<timestamp>", never deleted, and a fresh store is
    /// started. A file that can be read but not written (read-only, an unusable "-wal") is read and
    /// the run's changes are kept in memory only, said once in the log; so is a lock that outlasts
    /// `openWait`.
    Settings(const std::filesystem::path& file, Log& log, std::chrono::milliseconds openWait = kOpenWait);
    /// Waits (up to kQuitWait) for queued writes to land.
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    /// Reads take the key as a view: a key named by a constant builds no string (a sound and a kill read some).
    bool HasKey(std::string_view key) const;
    /// An absent key, or one holding a string, reads as 0.
    std::int32_t GetInt(std::string_view key) const;
    /// An absent key, or one holding an integer, reads as "".
    std::string GetString(std::string_view key) const;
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
    /// Every value, by key (the memory copy, which queued writes are already in).
    std::vector<Entry> All() const;

    /// False when this run's changes stay in memory (read-only or unusable file, a lasting lock).
    bool Keeps() const { return keeps; }
    /// True while writes wait for a busy database.
    bool Waiting() const { return queue && !queue->Empty(); }
    /// Waits up to `limit` for queued writes; true when none is left.
    bool Flush(std::chrono::milliseconds limit);
    /// Passes the retry thread's lines to the log; called once a frame.
    void Poll();

private:
    enum class Access { ReadWrite, ReadOnly, Immutable };
    /// SQLITE_OK or the failing call's code, with `error` filled.
    int Open(const std::filesystem::path& file, Access access, std::chrono::milliseconds wait, std::string& error);
    void Close();
    int LoadValues(std::string& error);
    int Exec(const char* sql, std::string& error);
    void SetAside(const std::filesystem::path& file, const std::string& problem);
    void OpenReadOnly(const std::filesystem::path& file, const std::string& problem);
    bool Write(SettingsWrite write);
    bool WriteNow(const SettingsWrite& write, int& rc);
    void Apply(const SettingsWrite& write);
    void Queue(SettingsBatch batch);

    Log& log;
    std::filesystem::path path;
    sqlite3* db = nullptr;
    struct Statements;
    std::unique_ptr<Statements> statements;
    std::unique_ptr<SettingsWriteQueue> queue;
    bool keeps = true;
    int transactionDepth = 0;
    std::optional<SettingsBatch> recording;  // the transaction in hand goes to the queue whole
    bool transactionFailed = false;
    /// The keys are a few dozen short names, read by a sound or a kill: their length and their first and
    /// last eight bytes tell them apart, for a fraction of a hash over every byte.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const
        {
            const std::size_t size = key.size();
            std::uint64_t head = 0;
            std::uint64_t tail = 0;
            if (size >= 8) {
                std::memcpy(&head, key.data(), 8);
                std::memcpy(&tail, key.data() + size - 8, 8);
            } else {
                for (std::size_t i = 0; i < size; ++i)
                    head |= std::uint64_t{static_cast<unsigned char>(key[i])} << (8 * i);
            }
            std::uint64_t mixed = (head ^ (tail * 0x9E3779B97F4A7C15ull) ^ size) * 0xFF51AFD7ED558CCDull;
            return static_cast<std::size_t>(mixed ^ (mixed >> 32));
        }
    };
    std::unordered_map<std::string, std::variant<std::int64_t, std::string>, Hash, std::equal_to<>> values;
};

}  // namespace engine
