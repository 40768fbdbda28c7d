// saved_game_worker.cpp: the worker's thread and the main thread's wait for one piece.
#include "platform/saved_game_worker.h"

#include <utility>

namespace platform {

SavedGameWorker::~SavedGameWorker()
{
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    if (thread.joinable()) thread.join();
}

SavedGameWorker::Ticket SavedGameWorker::Post(std::function<void()> work)
{
    Ticket ticket = 0;
    {
        std::lock_guard lock(mutex);
        pending.push_back(std::move(work));
        ticket = ++posted;
        if (!thread.joinable()) thread = std::thread([this] { Run(); });
    }
    wake.notify_all();
    return ticket;
}

void SavedGameWorker::Wait(Ticket ticket)
{
    std::unique_lock lock(mutex);
    ran.wait(lock, [this, ticket] { return done >= ticket; });
}

void SavedGameWorker::Run()
{
    std::unique_lock lock(mutex);
    while (true) {
        // Stopping still runs what is queued: a commit asked before the quit reaches the folder.
        wake.wait(lock, [this] { return stopping || !pending.empty(); });
        if (pending.empty()) break;
        std::function<void()> work = std::move(pending.front());
        lock.unlock();
        work();
        lock.lock();
        pending.pop_front();
        ++done;
        ran.notify_all();
    }
}

}  // namespace platform
