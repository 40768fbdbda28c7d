// rate_limiter.cpp: a list of recent request times per address, never longer than the limit, and a
// sweep once a minute so addresses that went quiet are forgotten.
#include "rate_limiter.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

namespace scored {

namespace {

constexpr auto kWindow = std::chrono::minutes(1);

// An IPv6 address that carries an IPv4 one (::ffff:a.b.c.d) is that IPv4 client.
bool MappedIpv4(const sockaddr_in6& address, in_addr& out)
{
    if (!IN6_IS_ADDR_V4MAPPED(&address.sin6_addr)) return false;
    std::memcpy(&out, address.sin6_addr.s6_addr + 12, sizeof out);
    return true;
}

std::string Ipv4Text(const in_addr& address)
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

}  // namespace

std::string ClientAddressText(const sockaddr* address)
{
    if (!address) return "-";
    if (address->sa_family == AF_INET) return Ipv4Text(reinterpret_cast<const sockaddr_in*>(address)->sin_addr);
    if (address->sa_family != AF_INET6) return "-";
    const auto& six = *reinterpret_cast<const sockaddr_in6*>(address);
    in_addr four{};
    if (MappedIpv4(six, four)) return Ipv4Text(four);
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(AF_INET6, &six.sin6_addr, text, sizeof text);
    return text;
}

std::string RateKey(const sockaddr* address)
{
    if (!address || address->sa_family != AF_INET6) return ClientAddressText(address);
    const auto& six = *reinterpret_cast<const sockaddr_in6*>(address);
    in_addr four{};
    if (MappedIpv4(six, four)) return Ipv4Text(four);
    in6_addr network{};
    std::memcpy(network.s6_addr, six.sin6_addr.s6_addr, 8);  // the /64; the interface half is the client's to pick
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(AF_INET6, &network, text, sizeof text);
    return std::string(text) + "/64";
}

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
