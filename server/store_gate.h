// store_gate.h: the store called off the event threads, each call with a deadline of its own, so a
// store that hangs (a frozen database server, a stalled disk) costs an answer, never the service.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "score_store.h"

namespace scored {

struct StoreAnswer {
    enum class Kind { Value, Failed, Late };
    Kind kind = Kind::Failed;
    std::int64_t value = 0;  // for Value
    std::string error;       // for Failed and Late
};

class StoreGate {
public:
    using Clock = std::chrono::steady_clock;
    using Done = std::function<void(const StoreAnswer&)>;

    /// `store` is not owned and must outlive the gate; `workers` threads call it.
    StoreGate(ScoreStore& store, int workers);
    /// Answers every call still waiting as failed and joins the workers (a call running finishes first).
    ~StoreGate();
    StoreGate(const StoreGate&) = delete;
    StoreGate& operator=(const StoreGate&) = delete;

    /// The greatest value any answer of the store has shown this instance.
    std::int64_t LastKnown() const;
    /// `done` runs once, on a worker or the gate's timer thread (or at once when the gate is full or
    /// stopping): with the value read, or Late when `deadline` passed first. Reads in flight are shared.
    void Read(std::chrono::milliseconds deadline, Done done);
    /// The same for a raise to `value`: the value stored afterwards, Failed or Late.
    void Raise(std::int64_t value, std::chrono::milliseconds deadline, Done done);
    /// False while a store call runs past its deadline, or after a failed call until one succeeds
    /// (or a few seconds have passed).
    bool Healthy() const;
    /// Counts a call made around the gate (a local store's raise, made on the event thread) for
    /// `Healthy`.
    void Note(bool succeeded);
    /// Answers every call waiting as failed; calls made afterwards fail at once.
    void Stop();

private:
    struct Call;
    void Enqueue(std::shared_ptr<Call> call, Done done);
    void Work(std::size_t slot);
    void Time();
    /// Takes `call`'s waiters (none when it was answered already); under the lock.
    std::vector<Done> Claim(Call& call);

    ScoreStore& store;
    mutable std::mutex mutex;
    std::condition_variable work;
    std::condition_variable timer;
    std::deque<std::shared_ptr<Call>> queue;
    std::vector<std::shared_ptr<Call>> pending;  // queued or running, not yet answered
    std::shared_ptr<Call> sharedRead;            // the read that new reads join, while unanswered
    std::vector<Clock::time_point> running;      // each worker's call's deadline; max() when idle
    Clock::time_point lastFailure{};
    Clock::time_point lastSuccessStarted{};
    std::int64_t known = 0;
    bool stopping = false;
    std::vector<std::thread> threads;
};

}  // namespace scored
