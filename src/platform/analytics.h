// analytics.h: named events with text parameters, fire and forget; and our local implementation, which
// appends one JSON line per event to a file in the data folder from a writer thread of its own.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/services.h"

namespace engine {
class Log;
}

namespace platform {

/// One text parameter of an event; parameters keep the order they are given in.
struct AnalyticsParameter {
    std::string name;
    std::string value;
};

class Analytics {
public:
    virtual ~Analytics() = default;
    /// Records the event; returns at once, reports nothing back and never stops the game.
    virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
};

/// Appends {"event":NAME,"parameters":{NAME:VALUE,...},"time":"<UTC, ISO 8601, ms>"} lines to `file`.
/// The frame only queues the line; a writer thread (started with the first event) appends it, so a
/// slow disk never holds a frame. A file that cannot be written drops the events and says so in the
/// log once, from `Pump` on the main thread; later events try again.
class LocalAnalytics : public Analytics, public engine::FrameService {
public:
    explicit LocalAnalytics(std::filesystem::path file);
    /// Writes what is still queued, then ends the writer thread.
    ~LocalAnalytics() override;
    LocalAnalytics(const LocalAnalytics&) = delete;
    LocalAnalytics& operator=(const LocalAnalytics&) = delete;

    /// Where failures are reported; not owned, must outlive the pumping.
    void SetLog(engine::Log* target) { log = target; }

    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;
    /// Reports write failures to the log.
    void Pump() override;

    /// Blocks until every event queued so far has been written or dropped: for tests and the end of a
    /// run, never for the frame.
    void Flush();

    const std::filesystem::path& File() const { return file; }
    /// Events dropped so far (the file could not be written, or too many were waiting).
    std::size_t Dropped()
    {
        std::lock_guard lock(mutex);
        return dropped;
    }

    /// Lines waiting at most; beyond that new events are dropped (and counted) rather than kept.
    static constexpr std::size_t kMaxQueued = 4096;

private:
    void Write();

    std::filesystem::path file;
    engine::Log* log = nullptr;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    std::vector<std::string> queued;
    std::size_t inFlight = 0;
    std::size_t dropped = 0;
    bool failing = false;
    bool overflowing = false;
    std::vector<std::string> problems;     // for the log, on the main thread
    std::atomic<bool> hasProblems{false};  // set with a problem, under the lock
    bool stopping = false;
    std::thread writer;
};

}  // namespace platform
