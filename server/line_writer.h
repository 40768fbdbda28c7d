// line_writer.h: log lines written in batches by a thread of its own, so request threads never wait
// for a write to the disk or a pipe; a reader that stops reading costs lines, never memory or a stop.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace scored {

class LogFile;

class LineWriter {
public:
    /// Writes to the file descriptor `out` (not owned), at the latest 200 ms after a line arrived,
    /// sooner when 64 KiB are waiting. At most `limitBytes` wait; lines beyond are dropped and counted.
    explicit LineWriter(int out, std::size_t limitBytes = 1024 * 1024);
    /// The same into `file` (not owned; outlives the writer), reopened and bounded as it asks.
    explicit LineWriter(LogFile& file, std::size_t limitBytes = 1024 * 1024);
    /// Closes.
    ~LineWriter();
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    /// Queues `line` and a newline, or counts it as dropped when the buffer is full; never blocks on
    /// the output. Safe from any thread.
    void Write(std::string_view line);

    /// Writes what is still waiting, giving up after half a second when the reader has stalled, and
    /// ends the writing thread; lines written afterwards are dropped. Safe to call twice.
    void Close();

    /// Lines dropped so far, because the buffer was full or the reader had stalled at the stop.
    std::uint64_t Dropped() const { return dropped; }

private:
    void Run();
    /// Writes `bytes`, giving up half a second after the stop began; the bytes not written.
    std::size_t WriteOut(std::string_view bytes);

    LogFile* const file = nullptr;
    int out;  // changed by the writing thread alone once it runs
    const std::size_t limit;
    std::mutex mutex;
    std::condition_variable wake;
    std::string pending;
    std::atomic<bool> stopping{false};
    std::atomic<std::uint64_t> dropped{0};
    std::uint64_t reported = 0;  // drops already announced in the log
    std::chrono::steady_clock::time_point giveUp = std::chrono::steady_clock::time_point::max();
    std::thread flusher;
};

}  // namespace scored
