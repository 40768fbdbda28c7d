// serial_worker.cpp: the worker's thread and the main thread's waits.
#include "engine/serial_worker.h"

#include <utility>

namespace engine {

SerialWorker::~SerialWorker()
{
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    if (thread.joinable()) thread.join();
}

SerialWorker::Ticket SerialWorker::Post(std::function<void()> work)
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

void SerialWorker::Wait(Ticket ticket)
{
    std::unique_lock lock(mutex);
    ran.wait(lock, [this, ticket] { return done >= ticket; });
}

bool SerialWorker::HasRun(Ticket ticket)
{
    std::lock_guard lock(mutex);
    return done >= ticket;
}

std::size_t SerialWorker::WaitAll(std::chrono::milliseconds limit)
{
    std::unique_lock lock(mutex);
    ran.wait_for(lock, limit, [this] { return done == posted; });
    return static_cast<std::size_t>(posted - done);
}

void SerialWorker::DropQueued()
{
    std::lock_guard lock(mutex);
    if (pending.size() <= 1) return;
    // The front piece may be running; the rest never start.
    const Ticket dropped = pending.size() - 1;
    pending.erase(pending.begin() + 1, pending.end());
    posted -= dropped;
}

void SerialWorker::Run()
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

}  // namespace engine
