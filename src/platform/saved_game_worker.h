// saved_game_worker.h: the saved games' folder work (an open reads every version an account keeps) on
// a thread of its own, in the order it was asked, so it runs beside the frames.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

/// Runs the work it is given one piece at a time, in order, on a thread started with the first piece.
/// Shaped as the settings store's write queue: the front piece stays queued until it has run.
class SavedGameWorker {
public:
    using Ticket = std::uint64_t;

    SavedGameWorker() = default;
    /// Runs what is still queued, then stops the thread.
    ~SavedGameWorker();
    SavedGameWorker(const SavedGameWorker&) = delete;
    SavedGameWorker& operator=(const SavedGameWorker&) = delete;

    /// Queues `work`, which must touch nothing the main thread changes meanwhile; returns at once.
    Ticket Post(std::function<void()> work);
    /// Returns once the piece `ticket` names has run (at once when it has). It blocks: the service
    /// asks on the frame after the request, by when the piece has normally long run.
    void Wait(Ticket ticket);

private:
    void Run();

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable ran;
    std::deque<std::function<void()>> pending;  // the front one stays until it has run
    Ticket posted = 0;                          // tickets 1..posted were given
    Ticket done = 0;                            // pieces 1..done have run
    bool stopping = false;
    std::thread thread;
};

}  // namespace platform
