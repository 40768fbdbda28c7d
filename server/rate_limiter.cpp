// rate_limiter.cpp: a list of recent request times per address, never longer than the limit, and a
// sweep once a minute so addresses that went quiet are forgotten.
#include "rate_limiter.h"

namespace scored {

namespace {

constexpr auto kWindow = std::chrono::minutes(1);

}  // namespace

RateLimiter::RateLimiter(int perMinute) : perMinute(perMinute < 0 ? 0 : perMinute) {}

bool RateLimiter::Allow(const std::string& address, Clock::time_point now)
{
    if (perMinute == 0) return true;
    std::lock_guard lock(mutex);
    if (now - lastSweep >= kWindow) Sweep(now);
    auto& times = recent[address];
    while (!times.empty() && now - times.front() >= kWindow) times.pop_front();
    if (times.size() >= static_cast<std::size_t>(perMinute)) return false;
    times.push_back(now);
    return true;
}

std::size_t RateLimiter::Tracked() const
{
    std::lock_guard lock(mutex);
    return recent.size();
}

void RateLimiter::Sweep(Clock::time_point now)
{
    lastSweep = now;
    std::erase_if(recent,
                  [&](const auto& entry) { return entry.second.empty() || now - entry.second.back() >= kWindow; });
}

}  // namespace scored
