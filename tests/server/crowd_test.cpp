// crowd_test.cpp: what a crowd of slow clients cannot take from the others: a request trickled
// slower than its deadline is cut off however often it sends a byte, one address holds only its
// share of the connections (an IPv6 client by its /64), and near the cap the oldest waiting
// connections make room.
#include <arpa/inet.h>
#include <netinet/in.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "connection_guard.h"
#include "server/raw_http.h"
#include "server/running_service.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kHead = "GET /BestScore.json HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";

using rgtest::LoopbackSocket;

/// The status of the answer to a whole GET sent on `client`.
int Get(const LoopbackSocket& client)
{
    if (!client.Send("GET /BestScore.json HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")) return 0;
    return rgtest::StatusOf(client.ReceiveAll());
}

scored::ServiceOptions Crowded()
{
    scored::ServiceOptions options;
    options.putRate = 0;
    options.threads = 1;  // the library shares its connection cap out between its threads
    return options;
}

TEST(Crowd, ARequestTrickledPastItsDeadlineIsCutOffThoughEveryByteComesInTime)
{
    scored::ServiceOptions options = Crowded();
    options.requestDeadline = std::chrono::milliseconds(600);
    rgtest::RunningService service(options);
    LoopbackSocket slow(service.Port(), "127.0.0.1");
    ASSERT_TRUE(slow.Send(kHead));
    // A byte every 100 ms is far inside the idle time-out (5 s): before, the connection stayed for as
    // long as the client kept trickling.
    const auto start = Clock::now();
    bool closed = false;
    while (!closed && Clock::now() - start < std::chrono::seconds(4))
        closed = !slow.Send("a") || slow.ClosedByPeer(100);
    EXPECT_TRUE(closed);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(Get(LoopbackSocket(service.Port(), "127.0.0.1")), 200);
}

TEST(Crowd, OneAddressHoldsOnlyItsShareWhileOthersAreServed)
{
    scored::ServiceOptions options = Crowded();
    options.maxConnectionsPerAddress = 8;
    rgtest::RunningService service(options);
    std::vector<std::unique_ptr<LoopbackSocket>> held;
    for (int i = 0; i < 8; ++i) {
        held.push_back(std::make_unique<LoopbackSocket>(service.Port(), "127.0.0.2"));
        ASSERT_TRUE(held.back()->Send(kHead));
    }
    EXPECT_FALSE(held.front()->ClosedByPeer(200));
    EXPECT_TRUE(LoopbackSocket(service.Port(), "127.0.0.2").ClosedByPeer(2000));  // one more: closed at once
    EXPECT_EQ(Get(LoopbackSocket(service.Port(), "127.0.0.3")), 200);
    held.pop_back();  // a connection that closes gives its address its place back
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(Get(LoopbackSocket(service.Port(), "127.0.0.2")), 200);
}

TEST(Crowd, NearTheCapTheOldestWaitingConnectionsMakeRoom)
{
    scored::ServiceOptions options = Crowded();
    options.maxConnections = 20;
    options.maxConnectionsPerAddress = 100;
    rgtest::RunningService service(options);
    std::vector<std::unique_ptr<LoopbackSocket>> held;
    for (int i = 0; i < 20; ++i) {
        held.push_back(std::make_unique<LoopbackSocket>(service.Port(), "127.0.0.2"));
        ASSERT_TRUE(held.back()->Send(kHead));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // in order of age
    }
    // Before, a twenty-first connection was refused: the cap was full of clients that never finish.
    EXPECT_EQ(Get(LoopbackSocket(service.Port(), "127.0.0.3")), 200);
    EXPECT_TRUE(held.front()->ClosedByPeer(2000));
    EXPECT_FALSE(held.back()->ClosedByPeer(100));  // the newest are kept
}

TEST(Crowd, AnIpv6ClientCountsByItsSlash64)
{
    // One household or host owns a whole /64: its addresses share one share, whatever their last half.
    scored::GuardLimits limits;
    limits.perAddress = 3;
    scored::ConnectionGuard guard(limits);
    std::vector<scored::ConnectionGuard::Record*> open;
    for (const char* text : {"2001:db8:1:2::1", "2001:db8:1:2::2", "2001:db8:1:2:ffff::9"}) {
        const sockaddr_in6 address = rgtest::Ipv6Address(text);
        ASSERT_TRUE(guard.Admit(reinterpret_cast<const sockaddr*>(&address))) << text;
        open.push_back(guard.Opened(-1, reinterpret_cast<const sockaddr*>(&address)));
    }
    const sockaddr_in6 sameNetwork = rgtest::Ipv6Address("2001:db8:1:2:abcd::1"),
                       otherNetwork = rgtest::Ipv6Address("2001:db8:1:3::1");
    EXPECT_FALSE(guard.Admit(reinterpret_cast<const sockaddr*>(&sameNetwork)));
    EXPECT_TRUE(guard.Admit(reinterpret_cast<const sockaddr*>(&otherNetwork)));
    guard.Closed(open.back());
    EXPECT_TRUE(guard.Admit(reinterpret_cast<const sockaddr*>(&sameNetwork)));
    for (std::size_t i = 0; i + 1 < open.size(); ++i) guard.Closed(open[i]);
}

}  // namespace
