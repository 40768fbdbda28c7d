// serial_worker.h: disk work (a saved game's folder work, a level's result) on a thread of its own, in the
// order it was asked, so it runs beside the frames.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

/// Runs the work it is given one piece at a time, in order, on a thread started with the first piece.
/// Shaped as the settings store's write queue: the front piece stays queued until it has run.
class SerialWorker {
public:
    using Ticket = std::uint64_t;

    SerialWorker() = default;
    /// Runs what is still queued (see `DropQueued`), then stops the thread.
    ~SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    /// Queues `work`, which must touch nothing the main thread changes meanwhile; returns at once.
    Ticket Post(std::function<void()> work);
    /// Returns once the piece `ticket` names has run (at once when it has). It blocks: ask on a later
    /// frame than the request, by when the piece has normally long run.
    void Wait(Ticket ticket);
    /// Whether the piece `ticket` names has run; never blocks.
    bool HasRun(Ticket ticket);
    /// Waits up to `limit` for every piece posted to run; the number still queued (0: all ran).
    std::size_t WaitAll(std::chrono::milliseconds limit);
    /// Forgets the pieces that have not started (the one running finishes): for an end that may not
    /// wait, after which no ticket of theirs may be waited for.
    void DropQueued();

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

}  // namespace engine
