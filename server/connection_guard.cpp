// connection_guard.cpp: the library's own time-out restarts with every byte, so a client trickling
// a byte every few seconds would hold its connection for ever; a sweeper thread shuts down the
// sockets of requests past their deadline instead. shutdown(2) leaves the descriptor to the library,
// which sees the end of the stream and closes the connection in its own time.
#include "connection_guard.h"

#include <unistd.h>

#include <algorithm>

#include "rate_limiter.h"

namespace scored {

namespace {

constexpr auto kSweepEvery = std::chrono::milliseconds(100);
constexpr double kEvictShare = 0.01;  // of the total cap, closed at once when it is near

}  // namespace

struct ConnectionGuard::Record {
    int fd = -1;
    std::string key;
    Clock::time_point since;
    bool listed = false;
    std::list<Record*>::iterator at;
};

ConnectionGuard::ConnectionGuard(GuardLimits limits) : limits(limits)
{
    sweeper = std::thread([this] { Sweep(); });
}

ConnectionGuard::~ConnectionGuard()
{
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    stop.notify_all();
    sweeper.join();
}

bool ConnectionGuard::Admit(const sockaddr* address)
{
    const std::string key = RateKey(address);
    std::lock_guard lock(mutex);
    if (const auto found = perAddress.find(key); found != perAddress.end() && found->second >= limits.perAddress)
        return false;
    const auto nearCap = static_cast<std::size_t>(limits.evictAt * limits.total);
    if (records.size() >= nearCap) {
        const auto batch = std::max<std::size_t>(1, static_cast<std::size_t>(kEvictShare * limits.total));
        for (std::size_t i = 0; i < batch && !waiting.empty(); ++i) {
            Cut(*waiting.front());
            ++evicted;
        }
    }
    return true;
}

ConnectionGuard::Record* ConnectionGuard::Opened(int fd, const sockaddr* address)
{
    auto owned = std::make_unique<Record>();
    Record* record = owned.get();
    record->fd = fd;
    record->key = RateKey(address);
    std::lock_guard lock(mutex);
    ++perAddress[record->key];
    records.emplace(record, std::move(owned));
    record->since = Clock::now();
    record->at = waiting.insert(waiting.end(), record);
    record->listed = true;
    return record;
}

void ConnectionGuard::Closed(Record* record)
{
    if (!record) return;
    std::lock_guard lock(mutex);
    if (record->listed) waiting.erase(record->at);
    if (const auto found = perAddress.find(record->key); found != perAddress.end() && --found->second <= 0)
        perAddress.erase(found);
    records.erase(record);  // the descriptor is never touched again: the library closes it after this
}

void ConnectionGuard::Received(Record* record)
{
    if (!record) return;
    std::lock_guard lock(mutex);
    if (!record->listed) return;
    waiting.erase(record->at);
    record->listed = false;
}

void ConnectionGuard::Waiting(Record* record)
{
    if (!record) return;
    std::lock_guard lock(mutex);
    if (record->listed) waiting.erase(record->at);
    record->since = Clock::now();
    record->at = waiting.insert(waiting.end(), record);
    record->listed = true;
}

void ConnectionGuard::Cut(Record& record)
{
    shutdown(record.fd, SHUT_RDWR);
    waiting.erase(record.at);
    record.listed = false;
}

void ConnectionGuard::Sweep()
{
    std::unique_lock lock(mutex);
    while (!stop.wait_for(lock, kSweepEvery, [this] { return stopping; })) {
        const auto overdue = Clock::now() - limits.requestDeadline;
        while (!waiting.empty() && waiting.front()->since < overdue) {
            Cut(*waiting.front());
            ++cut;
        }
    }
}

}  // namespace scored
