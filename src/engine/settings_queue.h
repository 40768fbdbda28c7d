// settings_queue.h: settings writes that met a busy database, retried in order on a thread of their own.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct sqlite3;

namespace engine {

struct SettingsWrite {
    enum class Kind { SetInt, SetString, Delete } kind;
    std::string key;
    std::int64_t intValue = 0;
    std::string stringValue;
};

/// One transaction: its writes land together or not at all.
using SettingsBatch = std::vector<SettingsWrite>;

/// Keeps the order of the batches it is given and commits each whole, on a connection of its own, as
/// soon as the database lets it; the main thread never waits for a lock.
class SettingsWriteQueue {
public:
    explicit SettingsWriteQueue(std::filesystem::path file);
    /// Stops the thread; call Flush first for the writes to land.
    ~SettingsWriteQueue();
    SettingsWriteQueue(const SettingsWriteQueue&) = delete;
    SettingsWriteQueue& operator=(const SettingsWriteQueue&) = delete;

    void Push(SettingsBatch batch);
    /// Nothing waits, nor is being written: a write made now comes after every queued one.
    bool Empty() const;
    /// Waits up to `limit` for every batch to land; the number of batches still waiting.
    std::size_t Flush(std::chrono::milliseconds limit);
    /// Lines for the game's log, which belongs to the main thread.
    std::vector<std::string> TakeLines();

private:
    void Run();
    /// SQLITE_OK, SQLITE_BUSY (try again) or another code (the batch cannot land).
    int Commit(sqlite3* db, const SettingsBatch& batch, std::string& error);
    void Say(std::string line);

    const std::filesystem::path file;
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable landed;
    std::deque<SettingsBatch> pending;  // the front one stays until it has landed
    std::vector<std::string> lines;
    bool stopping = false;
    bool saidBusy = false;
    std::thread thread;
};

}  // namespace engine
