// request_limits_test.cpp: what one client may make the service hold: bodies (chunked too) and
// headers are capped before they are buffered, two body lengths are refused, rates count an IPv6
// client by its /64, and an access log that nobody reads drops lines instead of growing.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "line_writer.h"
#include "rate_limiter.h"
#include "server/raw_http.h"
#include "server/running_service.h"

namespace {

// Sends hand-built HTTP requests to a fresh service for each table row, then checks the status,
// the stored value and that the service still answers. Put adds the request line and common
// headers, while Chunked and ManyFields make the bodies and header fields that press on the
// limits. The later tests need no HTTP: they call RateKey and RateLimiter with made-up addresses,
// and run LineWriter against a pipe that is not read while it writes.
struct RawCase {
    std::string name;
    std::string request;
    int status;
};

// Keeps the request itself, up to a megabyte or more, out of the failure messages.
void PrintTo(const RawCase& c, std::ostream* out) { *out << c.name << " -> " << c.status; }

// Each line in `headers` must bring its own CRLF, as only the blank line after them is added here.
// No body length is added either, so that each row can state a missing, doubled or false one.
// Connection: close lets the reader stop at the hang-up instead of waiting for its time-out.
std::string Put(const std::string& headers, const std::string& body = {})
{
    return "PUT /BestScore.json HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + headers + "\r\n" + body;
}

// Writes each piece as its size in hex, CRLF, the bytes, CRLF, and ends with the zero-size chunk.
// 65 bytes in pieces of 16 become four chunks headed "10" and one headed "1". `piece` must be
// above 0, or the loop would not advance.
std::string Chunked(const std::string& body, std::size_t piece)
{
    std::string out;
    char size[32];
    for (std::size_t at = 0; at < body.size(); at += piece) {
        const std::string part = body.substr(at, piece);
        std::snprintf(size, sizeof size, "%zx\r\n", part.size());
        out += size + part + "\r\n";
    }
    return out + "0\r\n\r\n";
}

std::string ManyFields(int count, std::size_t valueBytes)
{
    std::string fields;
    for (int i = 0; i < count; ++i)
        fields += "X-Field-" + std::to_string(i) + ": " + std::string(valueBytes, 'v') + "\r\n";
    return fields;
}

class RequestLimits : public testing::TestWithParam<RawCase> {};

TEST_P(RequestLimits, AnswerWithTheirStatusAndLeaveTheValue)
{
    scored::ServiceOptions options;
    options.putRate = 0;
    rgtest::RunningService service(options);
    // Starts from 500 so that both outcomes show: an accepted row raises the value to 700, a
    // refused one must leave 500.
    ASSERT_EQ(rgtest::RawStatus(service.Port(), "PUT", scored::kDocumentPath, "500"), 200);
    EXPECT_EQ(rgtest::RawRequestStatus(service.Port(), GetParam().request), GetParam().status);
    const std::int64_t expected = GetParam().status == 200 ? 700 : 500;
    EXPECT_EQ(service.Value(), expected);
    EXPECT_EQ(rgtest::RawStatus(service.Port(), "GET", scored::kDocumentPath), 200);  // still serving
}

INSTANTIATE_TEST_SUITE_P(
    Table, RequestLimits,
    testing::Values(
        RawCase{"chunked_score", Put("Transfer-Encoding: chunked\r\n", Chunked("700", 1)), 200},
        RawCase{"chunked_body_over_64_bytes", Put("Transfer-Encoding: chunked\r\n", Chunked(std::string(65, '7'), 16)),
                413},
        RawCase{"chunked_megabyte", Put("Transfer-Encoding: chunked\r\n", Chunked(std::string(1 << 20, '7'), 4096)),
                413},
        RawCase{"length_of_a_gigabyte", Put("Content-Length: 1073741824\r\n", "7"), 413},
        RawCase{"two_equal_content_lengths", Put("Content-Length: 3\r\nContent-Length: 3\r\n", "700"), 400},
        RawCase{"two_different_content_lengths", Put("Content-Length: 3\r\nContent-Length: 1\r\n", "700"), 400},
        RawCase{"length_and_chunked", Put("Content-Length: 8\r\nTransfer-Encoding: chunked\r\n", Chunked("700", 3)),
                400},
        RawCase{"64_fields_are_fine", Put("Content-Length: 3\r\n" + ManyFields(61, 10), "700"), 200},
        RawCase{"65_fields", Put("Content-Length: 3\r\n" + ManyFields(65, 10), "700"), 431},
        RawCase{"a_replay_sized_field_of_7_kb", Put("Content-Length: 3\r\n" + ManyFields(1, 7000), "700"), 200},
        RawCase{"a_field_line_of_9_kb", Put("Content-Length: 3\r\n" + ManyFields(1, 9000), "700"), 431},
        RawCase{"header_of_40_kb", Put("Content-Length: 3\r\n" + ManyFields(40, 1000), "700"), 431},
        RawCase{"header_of_a_megabyte", Put("Content-Length: 3\r\n" + ManyFields(20'000, 40), "700"), 431}),
    [](const testing::TestParamInfo<RawCase>& tested) { return tested.param.name; });

TEST(RateKey, CountsAnIpv6ClientByItsSlash64AndIpv4ByItsAddress)
{
    auto key = [](const char* text) {
        const auto address = rgtest::Ipv6Address(text);
        return scored::RateKey(reinterpret_cast<const sockaddr*>(&address));
    };
    EXPECT_EQ(key("2001:db8:1:2::1"), key("2001:db8:1:2:ffff:eeee:dddd:cccc"));
    EXPECT_EQ(key("2001:db8:1:2::1"), "2001:db8:1:2::/64");
    EXPECT_NE(key("2001:db8:1:2::1"), key("2001:db8:1:3::1"));
    EXPECT_EQ(key("::ffff:192.0.2.7"), "192.0.2.7");  // an IPv4 client on a dual-stack socket
    EXPECT_NE(key("::ffff:192.0.2.7"), key("::ffff:192.0.2.8"));
    sockaddr_in four{};
    four.sin_family = AF_INET;
    inet_pton(AF_INET, "192.0.2.7", &four.sin_addr);
    EXPECT_EQ(scored::RateKey(reinterpret_cast<const sockaddr*>(&four)), "192.0.2.7");
    EXPECT_EQ(scored::RateKey(nullptr), "-");
}

TEST(RateKey, OneSlash64SharesOneLimit)
{
    scored::RateLimiter limiter(2);
    const auto a = rgtest::Ipv6Address("2001:db8:5:6::a"), b = rgtest::Ipv6Address("2001:db8:5:6::b"),
               other = rgtest::Ipv6Address("2001:db8:5:7::a");
    const auto at = [](const sockaddr_in6& address) {
        return scored::RateKey(reinterpret_cast<const sockaddr*>(&address));
    };
    const auto now = scored::RateLimiter::Clock::now();
    EXPECT_TRUE(limiter.Allow(at(a), now));
    EXPECT_TRUE(limiter.Allow(at(b), now));
    EXPECT_FALSE(limiter.Allow(at(a), now));  // a third address in the same /64 is no way round it
    EXPECT_FALSE(limiter.Allow(at(b), now));
    EXPECT_TRUE(limiter.Allow(at(other), now));
}

TEST(LineWriter, DropsAndCountsLinesWhenNobodyReadsAndStillStops)
{
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    // The write end stays open until after the read, so a blocking read on an empty pipe would
    // wait forever. With this flag it fails at once and the check on n reports it.
    fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    std::uint64_t dropped = 0;
    {
        scored::LineWriter writer(pipeFds[1], 16 * 1024);
        const std::string line(100, 'x');
        for (int i = 0; i < 20'000; ++i) writer.Write(line);  // 2 MB against a 64 KB pipe nobody reads
        dropped = writer.Dropped();
        EXPECT_GT(dropped, 0u);
    }  // the stop gives up on the stalled pipe instead of waiting for a reader
    std::string read(1 << 20, '\0');
    const ssize_t n = ::read(pipeFds[0], read.data(), read.size());
    EXPECT_GT(n, 0);  // what fitted was written
    close(pipeFds[0]);
    close(pipeFds[1]);
}

TEST(LineWriter, SaysHowManyLinesItDroppedOnceTheOutputMovesAgain)
{
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    std::string all;
    {
        // The 5 KB would fit in a default Linux pipe, so here it is the writer's 1 KB buffer that
        // overflows. The inner block ends the writer before the pipe is read, which gives it the
        // chance to put out its note about the loss.
        scored::LineWriter writer(pipeFds[1], 1024);
        for (int i = 0; i < 100; ++i) writer.Write(std::string(50, 'y'));  // 5 KB into a 1 KB buffer
        ASSERT_GT(writer.Dropped(), 0u);
    }
    // Without this close, the read loop below would never see the end of the pipe.
    close(pipeFds[1]);
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        all.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    EXPECT_NE(all.find(" lines dropped, the output was not read"), std::string::npos) << all.substr(0, 200);
}

}  // namespace
