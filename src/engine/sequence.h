// sequence.h: timed sequences as C++20 coroutines. `co_await Wait(s)` waits game seconds (frozen at
// time scale 0), `co_await WaitRealtime(s)` real seconds, `co_await other` runs another sequence to
// its end. The screen owns every sequence it starts; one a behaviour starts belongs to it as well.
#pragma once

#include <exception>
#include <vector>

#include "engine/component.h"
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
        /// The behaviour (or other component) whose sequence this is; null for the screen's own. Set
        /// on the outermost sequence only: the ones it awaits share its fate.
        const Component* owner = nullptr;
        /// The sequence awaiting this one, and the one this one awaits (null when none).
        compat::coroutine_handle<promise_type> parent;
        compat::coroutine_handle<promise_type> awaiting;
        /// What the awaited sequence threw, thrown again where it was awaited.
        std::exception_ptr childFailure;
        /// Set while the runner is inside this (outermost) sequence, and when it must end there.
        bool stepping = false;
        bool ended = false;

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

    /// Runs this sequence inside the awaiting one: its first step at once, the awaiting one going on
    /// when it ends (and throwing what it threw). The runner owns its frame from then on.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child; }
        bool await_suspend(Handle parent);
        void await_resume() const;
        Handle parent;
    };
    Awaiter operator co_await() && { return Awaiter{Release(), nullptr}; }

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

    /// Runs the sequence's first step at once, then keeps it until it ends. A sequence with an
    /// `owner` ends with it: when the owner is disabled or `EndOwnedBy` names it, which an owner must
    /// call before it goes (a behaviour does, in its destructor).
    void Start(Sequence sequence, const Component* owner = nullptr);
    /// Resumes every sequence whose wait is over; sequences started meanwhile are checked too. One
    /// whose owner is disabled ends instead, without another step.
    void ResumeDue();
    /// Ends every sequence `owner` started, with the ones they await, without resuming them. One that
    /// is running now (it called this) ends as soon as it suspends or returns.
    void EndOwnedBy(const Component* owner);
    /// Ends every sequence without resuming it.
    void Clear();
    /// The outermost sequences not ended yet.
    std::size_t Running() const;

    double Now(bool realtime) const { return realtime ? realClock : gameClock; }
    /// Called when a sequence throws; the sequence ends.
    void SetFailureHandler(void (*handler)(void* context, const char* what), void* context)
    {
        onFailure = handler;
        failureContext = context;
    }

private:
    /// Resumes the innermost sequence `root` awaits, then hands each one that ended back to the
    /// one awaiting it.
    void Step(std::size_t slot);
    void ReportFailure(Sequence::Handle handle);
    /// Destroys the sequence in `slot` with every sequence it awaits, and empties the slot.
    void Destroy(std::size_t slot);

    const double& gameClock;
    const double& realClock;
    std::vector<Sequence::Handle> sequences;  // the outermost ones; null where one has ended
    void (*onFailure)(void*, const char*) = nullptr;
    void* failureContext = nullptr;
};

}  // namespace engine
