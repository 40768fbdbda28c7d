// sequence.h: timed sequences as C++20 coroutines. `co_await Wait(s)` waits game seconds (frozen at
// time scale 0), `co_await WaitRealtime(s)` real seconds. The screen owns every sequence it starts.
#pragma once

#include <exception>
#include <vector>

#include "engine/std_compat.h"

namespace engine {

class SequenceRunner;

class [[nodiscard]] Sequence {
public:
    struct promise_type {
        SequenceRunner* runner = nullptr;
        double wakeAt = 0;
        bool realtime = false;
        std::exception_ptr failure;

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        compat::suspend_always initial_suspend() noexcept { return {}; }
        compat::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { failure = std::current_exception(); }
    };
    using Handle = compat::coroutine_handle<promise_type>;

    Sequence(Sequence&& other) noexcept : handle(other.handle) { other.handle = nullptr; }
    Sequence& operator=(Sequence&& other) noexcept;
    Sequence(const Sequence&) = delete;
    ~Sequence();

    Handle Release()
    {
        Handle h = handle;
        handle = nullptr;
        return h;
    }

private:
    explicit Sequence(Handle h) : handle(h) {}
    Handle handle;
};

/// Suspends the sequence until its clock has moved on by `seconds` from now.
struct WaitAwaiter {
    double seconds;
    bool realtime;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle handle) const noexcept;
    void await_resume() const noexcept {}
};

/// Waits game seconds: stands still while the time scale is 0.
inline WaitAwaiter Wait(double seconds) { return {seconds, false}; }
/// Waits real seconds, whatever the time scale.
inline WaitAwaiter WaitRealtime(double seconds) { return {seconds, true}; }

/// The sequences of one screen, resumed once a frame in the order they were started.
class SequenceRunner {
public:
    /// `gameClock` and `realClock` are read when a wait begins and each frame.
    SequenceRunner(const double& gameClock, const double& realClock) : gameClock(gameClock), realClock(realClock) {}
    ~SequenceRunner();
    SequenceRunner(const SequenceRunner&) = delete;
    SequenceRunner& operator=(const SequenceRunner&) = delete;

    /// Runs the sequence's first step at once, then keeps it until it ends.
    void Start(Sequence sequence);
    /// Resumes every sequence whose wait is over; sequences started meanwhile are checked too.
    void ResumeDue();
    /// Ends every sequence without resuming it.
    void Clear();
    std::size_t Running() const { return sequences.size(); }

    double Now(bool realtime) const { return realtime ? realClock : gameClock; }
    /// Called when a sequence throws; the sequence ends.
    void SetFailureHandler(void (*handler)(void* context, const char* what), void* context)
    {
        onFailure = handler;
        failureContext = context;
    }

private:
    void Resume(Sequence::Handle handle);

    const double& gameClock;
    const double& realClock;
    std::vector<Sequence::Handle> sequences;
    void (*onFailure)(void*, const char*) = nullptr;
    void* failureContext = nullptr;
};

}  // namespace engine
