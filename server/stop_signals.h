// stop_signals.h: turns SIGTERM and SIGINT into a call on an ordinary thread, so no work runs in a
// signal handler.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace scored {

class StopSignals {
public:
    /// Blocks SIGTERM and SIGINT in the calling thread (make it before any other thread, which
    /// inherits the mask) and watches for them on a thread of its own. When one arrives, `onStop`
    /// runs on that thread, and again every 50 ms until this object is destroyed, so a stop asked
    /// for while the server was still starting is not lost. Throws std::system_error on failure.
    explicit StopSignals(std::function<void()> onStop);
    /// Ends the watching thread; the signals stay blocked.
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    /// The signal that arrived, or 0.
    int Received() const { return received; }

private:
    void Watch();

    std::function<void()> onStop;
    int signals = -1;  // signalfd
    int wake = -1;     // eventfd written by the destructor
    std::atomic<int> received{0};
    std::thread watcher;
};

}  // namespace scored
