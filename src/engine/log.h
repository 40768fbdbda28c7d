// log.h: the game's log: plain text lines with no levels, to stdout and log.txt in the data folder.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Lines are kept in memory and written at the end of a frame (`EndFrame`), when the log goes, at
/// exit and when the process is stopped or crashes (a fatal signal writes what is kept first).
class Log {
public:
    /// Lines go to stdout when echo is on, and to `file` when it is not empty.
    explicit Log(const std::filesystem::path& file = {}, bool echo = true);
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void Line(std::string_view text);
    /// Writes the lines kept so far to stdout and the file.
    void Flush();
    /// The frame's end: writes the kept lines unless the last write was less than `kFlushInterval`
    /// of real time ago. A window's frames all write; headless frames, thousands a second, write
    /// together, so a run's log costs a few writes a second instead of one a line (and they read
    /// the clock at most every few frames).
    void EndFrame();
    static constexpr std::chrono::milliseconds kFlushInterval{10};
    /// The file's bound: one grown past it is kept as "<file>.1" (the one kept before goes) and a
    /// new one started, at launch and during a run, so a long run's log never holds more than twice
    /// this (and one buffer).
    static constexpr std::uintmax_t kMaxFileBytes = 4 * 1024 * 1024;

    /// Also copies each line to `lines` until called again with null (a reading that is to be told
    /// again later: see KeptScreens).
    void CopyLinesTo(std::vector<std::string>* lines) { copies = lines; }

    /// Adds a listener that sees every line (tests, the in-game console); lives as long as the log.
    void AddSink(std::function<void(std::string_view)> sink);

    /// Writes what is kept with plain system calls: safe inside a signal handler.
    void FlushFromSignal() noexcept;

private:
    /// Opens the file, first keeping one past the bound as "<file>.1".
    void OpenFile();

    std::filesystem::path path;
    std::uintmax_t fileBytes = 0;  // the file's size, as this log has grown it
    int fd = -1;
    bool echo;
    /// Kept lines: the storage never moves while lines are kept (a full buffer is written first),
    /// so a signal handler can write the first `kept` bytes at any moment; `toStdout` and `toFile`
    /// count what a flush under way has written already.
    std::unique_ptr<char[]> buffer;
    std::atomic<std::size_t> kept{0};
    std::atomic<std::size_t> toStdout{0};
    std::atomic<std::size_t> toFile{0};
    std::chrono::steady_clock::time_point lastFlush;
    static constexpr int kMaxFramesBetweenChecks = 64;
    int framesBetweenChecks = 1;  // frames' ends between two looks at the clock
    int framesUnchecked = 0;
    std::vector<std::function<void(std::string_view)>> sinks;
    std::vector<std::string>* copies = nullptr;
};

/// Gives SIGINT and SIGTERM back to their default action, so that a windowed game can take them as
/// a request to quit (SDL only turns them into a quit event when nobody else handles them); the
/// game then ends its frame and flushes the log as on any quit.
void LeaveStopSignalsToTheWindow();

}  // namespace engine
