// sdl_task.h: work run on an SDL thread, whose result is taken back on the main thread. SDL's own
// threads are set up for SDL calls (thread-local errors; the Java environment on Android, which
// reading packaged files needs), which threads of the standard library are not.
#pragma once

#include <SDL.h>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

#include "engine/sdl/thread_priority.h"

namespace engine::sdl {

template <class T>
class SdlTask {
public:
    /// Starts `work` at once on a new thread, lowered unless a frame waits for it; when no thread can
    /// be made, runs it here and now.
    explicit SdlTask(std::function<T()> work, WorkPriority priority = WorkPriority::Frame)
        : state(std::make_unique<State>())
    {
        state->work = std::move(work);
        thread.reset(SDL_CreateThread(priority == WorkPriority::Background ? &SdlTask::RunLowered : &SdlTask::Run,
                                      "ropeguard-loader", state.get()));
        if (!thread) Run(state.get());
    }
    SdlTask(SdlTask&&) noexcept = default;
    SdlTask& operator=(SdlTask&&) = delete;  // would free a running task's state before joining it
    /// Waits for the work when it is still running.
    ~SdlTask() = default;

    /// The work has finished: `Take` will not wait.
    bool Ready() const { return state->done.load(std::memory_order_acquire); }
    /// The result, waiting for the work to finish. Once only.
    T Take()
    {
        thread.reset();
        return std::move(state->result);
    }

private:
    struct State {
        std::function<T()> work;
        T result{};
        std::atomic<bool> done{false};
    };
    struct Joiner {
        void operator()(SDL_Thread* t) const { SDL_WaitThread(t, nullptr); }
    };

    static int Run(void* data)
    {
        auto* s = static_cast<State*>(data);
        s->result = s->work();
        s->done.store(true, std::memory_order_release);
        return 0;
    }

    static int RunLowered(void* data)
    {
        LowerThisThreadsPriority();
        return Run(data);
    }

    // The state outlives the thread: members go in reverse order, so the thread is joined first.
    std::unique_ptr<State> state;
    std::unique_ptr<SDL_Thread, Joiner> thread;
};

}  // namespace engine::sdl
