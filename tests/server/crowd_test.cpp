// crowd_test.cpp: what a crowd of slow clients cannot take from the others: a request trickled
// slower than its deadline is cut off however often it sends a byte, one address holds only its
// share of the connections (an IPv6 client by its /64), and near the cap the oldest waiting
// connections make room.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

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

/// A client socket from a loopback address of its choosing (127.0.0.2, ...), closed with this object.
class ClientFrom {
public:
    ClientFrom(const char* source, int port) : fd(socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in from{}, to{};
        from.sin_family = to.sin_family = AF_INET;
        inet_pton(AF_INET, source, &from.sin_addr);
        to.sin_port = htons(static_cast<std::uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
            connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
            close(fd);
            fd = -1;
        }
    }
    ~ClientFrom()
    {
        if (fd >= 0) close(fd);
    }
    ClientFrom(const ClientFrom&) = delete;
    ClientFrom& operator=(const ClientFrom&) = delete;

    bool Send(const std::string& bytes) const
    {
        return fd >= 0 && send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    /// True when the service ended the connection (with no answer) within `ms`.
    bool Closed(int ms) const
    {
        pollfd wait{fd, POLLIN, 0};
        char buffer[256];
        return fd < 0 || (poll(&wait, 1, ms) == 1 && recv(fd, buffer, sizeof buffer, 0) <= 0);
    }
    /// The status of the answer to a whole GET.
    int Get() const
    {
        if (!Send("GET /BestScore.json HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")) return 0;
        std::string answer;
        char buffer[1024];
        pollfd wait{fd, POLLIN, 0};
        while (poll(&wait, 1, 5000) == 1) {
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            answer.append(buffer, static_cast<std::size_t>(n));
        }
        return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::stoi(answer.substr(9, 3)) : 0;
    }

private:
    int fd;
};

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
    ClientFrom slow("127.0.0.1", service.Port());
    ASSERT_TRUE(slow.Send(kHead));
    // A byte every 100 ms is far inside the idle time-out (5 s): before, the connection stayed for as
    // long as the client kept trickling.
    const auto start = Clock::now();
    bool closed = false;
    while (!closed && Clock::now() - start < std::chrono::seconds(4)) closed = !slow.Send("a") || slow.Closed(100);
    EXPECT_TRUE(closed);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(ClientFrom("127.0.0.1", service.Port()).Get(), 200);
}

TEST(Crowd, OneAddressHoldsOnlyItsShareWhileOthersAreServed)
{
    scored::ServiceOptions options = Crowded();
    options.maxConnectionsPerAddress = 8;
    rgtest::RunningService service(options);
    std::vector<std::unique_ptr<ClientFrom>> held;
    for (int i = 0; i < 8; ++i) {
        held.push_back(std::make_unique<ClientFrom>("127.0.0.2", service.Port()));
        ASSERT_TRUE(held.back()->Send(kHead));
    }
    EXPECT_FALSE(held.front()->Closed(200));
    EXPECT_TRUE(ClientFrom("127.0.0.2", service.Port()).Closed(2000));  // one more: closed at once
    EXPECT_EQ(ClientFrom("127.0.0.3", service.Port()).Get(), 200);
    held.pop_back();  // a connection that closes gives its address its place back
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(ClientFrom("127.0.0.2", service.Port()).Get(), 200);
}

TEST(Crowd, NearTheCapTheOldestWaitingConnectionsMakeRoom)
{
    scored::ServiceOptions options = Crowded();
    options.maxConnections = 20;
    options.maxConnectionsPerAddress = 100;
    rgtest::RunningService service(options);
    std::vector<std::unique_ptr<ClientFrom>> held;
    for (int i = 0; i < 20; ++i) {
        held.push_back(std::make_unique<ClientFrom>("127.0.0.2", service.Port()));
        ASSERT_TRUE(held.back()->Send(kHead));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // in order of age
    }
    // Before, a twenty-first connection was refused: the cap was full of clients that never finish.
    EXPECT_EQ(ClientFrom("127.0.0.3", service.Port()).Get(), 200);
    EXPECT_TRUE(held.front()->Closed(2000));
    EXPECT_FALSE(held.back()->Closed(100));  // the newest are kept
}

sockaddr_in6 Ipv6(const char* text)
{
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    inet_pton(AF_INET6, text, &address.sin6_addr);
    return address;
}

TEST(Crowd, AnIpv6ClientCountsByItsSlash64)
{
    // One household or host owns a whole /64: its addresses share one share, whatever their last half.
    scored::GuardLimits limits;
    limits.perAddress = 3;
    scored::ConnectionGuard guard(limits);
    std::vector<scored::ConnectionGuard::Record*> open;
    for (const char* text : {"2001:db8:1:2::1", "2001:db8:1:2::2", "2001:db8:1:2:ffff::9"}) {
        const sockaddr_in6 address = Ipv6(text);
        ASSERT_TRUE(guard.Admit(reinterpret_cast<const sockaddr*>(&address))) << text;
        open.push_back(guard.Opened(-1, reinterpret_cast<const sockaddr*>(&address)));
    }
    const sockaddr_in6 sameNetwork = Ipv6("2001:db8:1:2:abcd::1"), otherNetwork = Ipv6("2001:db8:1:3::1");
    EXPECT_FALSE(guard.Admit(reinterpret_cast<const sockaddr*>(&sameNetwork)));
    EXPECT_TRUE(guard.Admit(reinterpret_cast<const sockaddr*>(&otherNetwork)));
    guard.Closed(open.back());
    EXPECT_TRUE(guard.Admit(reinterpret_cast<const sockaddr*>(&sameNetwork)));
    for (std::size_t i = 0; i + 1 < open.size(); ++i) guard.Closed(open[i]);
}

}  // namespace
