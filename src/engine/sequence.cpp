// sequence.cpp: the runner that owns coroutine frames, resumes them by their clocks and ends those
// of a stopped owner.
#include "engine/sequence.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/missing_object.h"
#include "engine/time.h"

namespace engine {

namespace {

Sequence::Handle Innermost(Sequence::Handle handle)
{
    while (handle.promise().awaiting) handle = handle.promise().awaiting;
    return handle;
}

/// Hands what `child` threw to the sequence awaiting it and destroys the child's frame.
void Finished(Sequence::Handle child)
{
    Sequence::Handle parent = child.promise().parent;
    parent.promise().childFailure = child.promise().failure;
    parent.promise().awaiting = nullptr;
    child.destroy();
}

/// Destroys `root` and every sequence it awaits, innermost first: each frame before the one that
/// awaits it.
void DestroyChain(Sequence::Handle root)
{
    std::vector<Sequence::Handle> chain{root};
    while (chain.back().promise().awaiting) chain.push_back(chain.back().promise().awaiting);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) it->destroy();
}

}  // namespace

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

bool Sequence::Awaiter::await_suspend(Handle awaitingOne)
{
    parent = awaitingOne;
    auto& promise = child.promise();
    promise.runner = parent.promise().runner;
    promise.parent = parent;
    parent.promise().awaiting = child;
    child.resume();  // the first step runs at once, as a started sequence's does
    if (!child.done()) return true;
    Finished(child);
    child = nullptr;
    return false;  // it ended in its first step: the awaiting one goes straight on
}

void Sequence::Awaiter::await_resume() const
{
    if (!parent) return;
    if (auto failure = std::exchange(parent.promise().childFailure, nullptr)) std::rethrow_exception(failure);
}

void WaitAwaiter::await_suspend(Sequence::Handle handle) const noexcept
{
    auto& promise = handle.promise();
    promise.realtime = realtime;
    promise.wakeAt = (promise.runner ? promise.runner->Now(realtime) : 0) + seconds;
}

SequenceRunner::~SequenceRunner() { Clear(); }

void SequenceRunner::Start(Sequence sequence, const Component* owner)
{
    Sequence::Handle handle = sequence.Release();
    if (!handle) return;
    handle.promise().runner = this;
    handle.promise().owner = owner;
    sequences.push_back(handle);
    Step(sequences.size() - 1);
}

void SequenceRunner::Step(std::size_t slot)
{
    const Sequence::Handle root = sequences[slot];
    root.promise().stepping = true;
    Sequence::Handle inner = Innermost(root);
    inner.resume();
    // An awaited sequence that ended gives control back to the one awaiting it, up to the outermost.
    while (inner != root && inner.done() && !root.promise().ended) {
        Sequence::Handle parent = inner.promise().parent;  // resumed below: not const
        Finished(inner);
        parent.resume();
        inner = Innermost(parent);
        if (inner != parent) break;  // it awaits another now, which has run its first step
        inner = parent;
    }
    // Still stepping while its failure is reported: a stop it causes ends it here, not twice.
    if (root.done()) ReportFailure(root);
    root.promise().stepping = false;
    if (root.promise().ended) Destroy(slot);
}

void SequenceRunner::ReportFailure(Sequence::Handle handle)
{
    auto failure = std::exchange(handle.promise().failure, nullptr);
    if (!failure || !onFailure) return;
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

void SequenceRunner::ResumeDue()
{
    // By index: a resumed sequence may start others, which land at the end and are checked too.
    for (std::size_t i = 0; i < sequences.size(); ++i) {
        const Sequence::Handle root = sequences[i];
        if (!root || root.done()) continue;
        if (const Component* owner = root.promise().owner; owner && !owner->enabled) {
            Destroy(i);
            continue;
        }
        const auto& promise = Innermost(root).promise();
        if (Now(promise.realtime) + kTimeTolerance >= promise.wakeAt) Step(i);
    }
    std::erase_if(sequences, [](Sequence::Handle h) {
        if (!h) return true;
        if (!h.done()) return false;
        h.destroy();
        return true;
    });
}

void SequenceRunner::EndOwnedBy(const Component* owner)
{
    if (!owner) return;
    for (std::size_t i = 0; i < sequences.size(); ++i) {
        const Sequence::Handle root = sequences[i];
        if (!root || root.promise().owner != owner) continue;
        if (root.promise().stepping)
            root.promise().ended = true;  // its frame is on the stack: it goes when control comes back
        else
            Destroy(i);
    }
}

void SequenceRunner::Destroy(std::size_t slot) { DestroyChain(std::exchange(sequences[slot], nullptr)); }

void SequenceRunner::Clear()
{
    // Move the list out first: a frame's destructors must not see a half-cleared runner.
    std::vector<Sequence::Handle> ending;
    ending.swap(sequences);
    for (auto root : ending)
        if (root) DestroyChain(root);
}

std::size_t SequenceRunner::Running() const
{
    return static_cast<std::size_t>(
        std::count_if(sequences.begin(), sequences.end(), [](Sequence::Handle h) { return h && !h.done(); }));
}

}  // namespace engine
