// stop_signals.h: turns SIGTERM and SIGINT (and SIGHUP, which reopens the log) into calls on an
// ordinary thread, so no work runs in a signal handler.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace scored {

class StopSignals {
public:
    /// Blocks SIGTERM, SIGINT and SIGHUP in the calling thread. Make it before any other thread, which
    /// inherits the mask, so neither signal can end the process behind our back.
    /// Throws std::system_error on failure.
    StopSignals();
    /// Ends watching; the signals stay blocked.
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    /// Watches on a thread of its own: when a signal arrives `onStop` runs there, and again every
    /// 50 ms until `Close`, so a stop asked for while the server was still starting is not lost.
    /// Each SIGHUP runs `onHangUp` there once (when given) and never stops anything.
    void Watch(std::function<void()> onStop, std::function<void()> onHangUp = {});
    /// Ends the watching thread; after it returns `onStop` is never called again.
    void Close();

    /// The stopping signal that arrived, or 0.
    int Received() const { return received; }

private:
    void Run();

    std::function<void()> onStop;
    std::function<void()> onHangUp;
    int signals = -1;  // signalfd
    int wake = -1;     // eventfd written by Close
    std::atomic<int> received{0};
    std::thread watcher;
};

}  // namespace scored
