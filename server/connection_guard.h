// connection_guard.h: what a crowd of slow clients cannot take from the others: a deadline for each
// request's head and body, a cap on connections from one address (an IPv6 client by its /64), and
// the oldest waiting connections closed first when the service nears its connection cap.
#pragma once

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

namespace scored {

struct GuardLimits {
    /// Connections open at once, and from one address (an IPv6 client counts by its /64).
    int total = 10'000;
    int perAddress = 256;
    /// From a connection's opening, or its previous answer, to the end of its next request's body.
    std::chrono::milliseconds requestDeadline{10'000};
    /// At this share of `total`, each new connection closes the oldest waiting ones first.
    double evictAt = 0.9;
};

class ConnectionGuard {
public:
    using Clock = std::chrono::steady_clock;
    struct Record;  // one open connection

    explicit ConnectionGuard(GuardLimits limits);
    /// Stops the sweeper; connections still open are the daemon's to close.
    ~ConnectionGuard();
    ConnectionGuard(const ConnectionGuard&) = delete;
    ConnectionGuard& operator=(const ConnectionGuard&) = delete;

    /// Whether to take a connection from `address`: no when its address holds its share already.
    /// Near the total cap, closes the oldest waiting connections to make room first.
    bool Admit(const sockaddr* address);
    /// A connection was opened on socket `fd`; its record lives until `Closed`.
    Record* Opened(int fd, const sockaddr* address);
    void Closed(Record* record);
    /// The connection's request is in, head and body: its deadline is met while it is served.
    void Received(Record* record);
    /// Its answer went out: the deadline for its next request starts now.
    void Waiting(Record* record);

    /// Connections cut by the deadline and closed to make room, so far.
    long DeadlinesCut() const { return cut; }
    long Evicted() const { return evicted; }

private:
    void Sweep();
    /// Shuts the socket down (the daemon then sees it end and closes it) and forgets it as waiting.
    void Cut(Record& record);

    const GuardLimits limits;
    mutable std::mutex mutex;
    std::unordered_map<Record*, std::unique_ptr<Record>> records;
    std::unordered_map<std::string, int> perAddress;
    std::list<Record*> waiting;  // connections with no request in service, oldest first
    bool stopping = false;
    std::condition_variable stop;
    std::atomic<long> cut{0}, evicted{0};
    std::thread sweeper;
};

}  // namespace scored
