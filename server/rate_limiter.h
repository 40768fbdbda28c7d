// rate_limiter.h: at most N requests per client address (an IPv6 client by its /64) in any sliding minute.
#pragma once

#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

struct sockaddr;

namespace scored {

/// The client's address as text ("-" when unknown); an IPv4 client reached over an IPv6 socket
/// shows as plain IPv4.
std::string ClientAddressText(const sockaddr* address);
/// What the rate limit counts for a client: its IPv4 address, or the /64 network of its IPv6
/// address (one household or host usually owns a whole /64, so counting single addresses would let
/// it write at will).
std::string RateKey(const sockaddr* address);

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    /// `perMinute` requests per address; 0 turns the limit off.
    explicit RateLimiter(int perMinute);

    /// Counts a request from `address` at `now`; false (and not counted) when the address has already
    /// made `perMinute` requests in the minute before `now`. Safe to call from several threads.
    bool Allow(const std::string& address, Clock::time_point now = Clock::now());

    /// Addresses still remembered (those seen within the last minute, give or take a sweep).
    std::size_t Tracked() const;

private:
    void Sweep(Clock::time_point now);

    const int perMinute;
    mutable std::mutex mutex;
    std::unordered_map<std::string, std::deque<Clock::time_point>> recent;  // oldest first
    Clock::time_point lastSweep{};
};

}  // namespace scored
