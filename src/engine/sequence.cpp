// sequence.cpp: the runner that owns coroutine frames and resumes them by their clocks.
#include "engine/sequence.h"

#include <algorithm>
#include <stdexcept>

#include "engine/missing_object.h"
#include "engine/time.h"

namespace engine {

Sequence& Sequence::operator=(Sequence&& other) noexcept
{
    if (this != &other) {
        if (handle) handle.destroy();
        handle = other.handle;
        other.handle = nullptr;
    }
    return *this;
}

Sequence::~Sequence()
{
    if (handle) handle.destroy();
}

void WaitAwaiter::await_suspend(Sequence::Handle handle) const noexcept
{
    auto& promise = handle.promise();
    promise.realtime = realtime;
    promise.wakeAt = (promise.runner ? promise.runner->Now(realtime) : 0) + seconds;
}

SequenceRunner::~SequenceRunner() { Clear(); }

void SequenceRunner::Start(Sequence sequence)
{
    Sequence::Handle handle = sequence.Release();
    if (!handle) return;
    handle.promise().runner = this;
    sequences.push_back(handle);
    Resume(handle);
}

void SequenceRunner::Resume(Sequence::Handle handle)
{
    handle.resume();
    if (auto failure = handle.promise().failure; failure && onFailure) {
        handle.promise().failure = nullptr;
        try {
            std::rethrow_exception(failure);
        } catch (const MissingObject& missing) {
            StopForMissingObject(missing);  // its own line names the screen and the behaviour
        } catch (const std::exception& e) {
            onFailure(failureContext, e.what());
        } catch (...) {
            onFailure(failureContext, "unknown error");
        }
    }
}

void SequenceRunner::ResumeDue()
{
    // By index: a resumed sequence may start others, which land at the end and are checked too.
    for (std::size_t i = 0; i < sequences.size(); ++i) {
        const Sequence::Handle handle = sequences[i];
        if (handle.done()) continue;
        const auto& promise = handle.promise();
        if (Now(promise.realtime) + kTimeTolerance >= promise.wakeAt) Resume(handle);
    }
    std::erase_if(sequences, [](Sequence::Handle h) {
        if (!h.done()) return false;
        h.destroy();
        return true;
    });
}

void SequenceRunner::Clear()
{
    // Move the list out first: a frame's destructors must not see a half-cleared runner.
    std::vector<Sequence::Handle> ending;
    ending.swap(sequences);
    for (auto handle : ending) handle.destroy();
}

}  // namespace engine
