// http_rules_test.cpp: request heads that HTTP/1.1 forbids, sent byte for byte to the real service on
// loopback: each is refused with its status at once, raises nothing, and the log shows the target
// as it was sent, never a path cut short at a NUL.
#include <gtest/gtest.h>

#include <string>

#include "server/raw_http.h"
#include "server/running_service.h"

namespace {

using namespace std::string_literals;

// One row of the table: the bytes to send and what must come back. The request is a std::string
// because some rows hold a NUL, which a plain C string would end at.
struct HeadCase {
    // Also names the generated test, so it must be unique and keep to letters, digits and
    // underscores.
    std::string name;
    std::string request;
    int status;
    // Empty skips the log check for that row.
    std::string logged;  // what the access log shows of the target, when it matters
};

// googletest finds this by argument-dependent lookup, so it has to stay in HeadCase's namespace.
void PrintTo(const HeadCase& c, std::ostream* out) { *out << c.name << " -> " << c.status; }

// Each field in `fields` must bring its own CRLF, since only the blank line that ends the head is
// added here. The default length of 3 matches the body "700"; another body needs other fields.
std::string RaiseAt(const std::string& target, const std::string& fields = "Content-Length: 3\r\n",
                    const std::string& body = "700")
{
    return "PUT " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + fields + "\r\n" + body;
}

// The given fields replace the default ones, so a caller has to state the body's length or coding
// itself.
std::string RaiseWithFields(const std::string& fields, const std::string& body = "700")
{
    return RaiseAt("/BestScore.json", fields, body);
}

// One chunk of 3 bytes, "700", then the chunk of size 0 that ends the body.
const std::string kChunkedRaise = "3\r\n700\r\n0\r\n\r\n";

class HttpRules : public testing::TestWithParam<HeadCase> {};

TEST_P(HttpRules, RefuseAtOnceAndRaiseNothing)
{
    scored::ServiceOptions options;
    options.putRate = 0;
    // Long time-outs, so that a request the service waits on shows as no answer at all.
    options.readTimeout = options.writeTimeout = std::chrono::seconds(30);
    options.keepAliveSeconds = 30;
    rgtest::RunningService service(options);
    // Puts 500 in place first, so that a refused raise to 700 shows as 500 still standing.
    ASSERT_EQ(rgtest::RawStatus(service.Port(), "PUT", scored::kDocumentPath, "500"), 200);
    rgtest::LoopbackSocket socket(service.Port());
    socket.Send(GetParam().request);  // the connection stays open: the answer must not wait for its end
    const auto answer = rgtest::ParseAnswer(socket.ReceiveAll(3000));
    EXPECT_EQ(answer.status, GetParam().status);
    EXPECT_EQ(answer.Header("server"), "ropeguard-scored");
    EXPECT_FALSE(answer.Header("date").empty());
    // Each row that expects 200 is a raise to 700, so the status alone tells which value must
    // stand.
    EXPECT_EQ(service.Value(), GetParam().status == 200 ? 700 : 500);
    if (!GetParam().logged.empty()) {
        const std::string method = GetParam().request.substr(0, 3);
        // A PUT row is the second PUT in the log, after the one that stored 500, while a GET row
        // is the first GET. The closing GET of this test therefore has to come after this block:
        // earlier, it would add to the count and could be the last line.
        ASSERT_EQ(service.Count(method, method == "PUT" ? 2 : 1), method == "PUT" ? 2 : 1);
        // The spaces on both sides make the target match whole: a log that cut
        // "/BestScore.json?junk" down to "/BestScore.json" would not pass.
        EXPECT_NE(service.Lines().back().find(' ' + GetParam().logged + ' '), std::string::npos)
            << service.Lines().back();
    }
    EXPECT_EQ(rgtest::RawStatus(service.Port(), "GET", scored::kDocumentPath), 200);  // still serving
}

// Rows with a NUL need the s suffix, as without it the string would stop at the NUL and the case
// would test an ordinary request. A \x escape takes in all hex digits after it, so the letter
// following one must not be a to f: "\x01z" is two characters, but "\x01b" would be one. For
// codings, a single "chunked" in either case is accepted, another coding or a list gives 501, and
// a repeated field gives 400.
INSTANTIATE_TEST_SUITE_P(
    Table, HttpRules,
    testing::Values(
        HeadCase{"a_plain_raise", RaiseAt("/BestScore.json"), 200, "/BestScore.json"},
        HeadCase{"nul_in_the_target", RaiseAt("/BestScore.json\0junk"s), 400, "/BestScore.json?junk"},
        HeadCase{"escaped_nul_in_the_target", RaiseAt("/BestScore.json%00junk"), 400, "/BestScore.json%00junk"},
        HeadCase{"nul_in_a_read", "GET /healthz\0x HTTP/1.1\r\nHost: a\r\n\r\n"s, 400, "/healthz?x"},
        HeadCase{"control_byte_in_the_target", RaiseAt("/BestScore.json\x01"), 400, "/BestScore.json?"},
        HeadCase{"delete_byte_in_the_target", RaiseAt("/BestScore.json\x7f"), 400, ""},
        HeadCase{"tab_in_the_target", RaiseAt("/Best\tScore.json"), 400, ""},
        HeadCase{"escaped_control_byte", RaiseAt("/BestScore.json%1F"), 400, ""},
        HeadCase{"escaped_delete_in_the_query", RaiseAt("/BestScore.json?a=%7f"), 400, ""},
        HeadCase{"broken_escape", RaiseAt("/BestScore.json%zz"), 400, ""},
        HeadCase{"escape_cut_short", RaiseAt("/BestScore.json%4"), 400, ""},
        HeadCase{"nul_in_a_field_value", RaiseWithFields("Content-Length: 3\r\nX-Note: a\0b\r\n"s), 400, ""},
        HeadCase{"nul_opening_a_field_value", RaiseWithFields("Content-Length: 3\r\nX-Note: \0b\r\n"s), 400, ""},
        HeadCase{"nul_in_the_replay_field", RaiseWithFields("Content-Length: 3\r\nX-Ropeguard-Replay: eJ\0zz\r\n"s),
                 400, ""},
        HeadCase{"control_byte_in_a_field_value", RaiseWithFields("Content-Length: 3\r\nX-Note: a\x01z\r\n"), 400, ""},
        HeadCase{"delete_byte_in_a_field_value", RaiseWithFields("Content-Length: 3\r\nX-Note: a\x7fz\r\n"), 400, ""},
        HeadCase{"tab_in_a_field_value_is_fine", RaiseWithFields("Content-Length: 3\r\nX-Note: a\tb\r\n"), 200, ""},
        HeadCase{"folded_field", RaiseWithFields("Content-Length: 3\r\nX-Note: a\r\n b\r\n"), 400, ""},
        HeadCase{"no_host_in_http_1_1", "PUT /BestScore.json HTTP/1.1\r\nContent-Length: 3\r\n\r\n700", 400, ""},
        HeadCase{"no_host_in_http_1_0", "PUT /BestScore.json HTTP/1.0\r\nContent-Length: 3\r\n\r\n700", 200, ""},
        HeadCase{"two_hosts", RaiseWithFields("Content-Length: 3\r\nHost: b\r\n"), 400, ""},
        HeadCase{"chunked", RaiseWithFields("Transfer-Encoding: chunked\r\n", kChunkedRaise), 200, ""},
        HeadCase{"chunked_in_capitals", RaiseWithFields("Transfer-Encoding: CHUNKED\r\n", kChunkedRaise), 200, ""},
        HeadCase{"gzip_coding", RaiseWithFields("Transfer-Encoding: gzip\r\n", kChunkedRaise), 501, ""},
        HeadCase{"xchunked_coding", RaiseWithFields("Transfer-Encoding: xchunked\r\n", kChunkedRaise), 501, ""},
        HeadCase{"gzip_then_chunked", RaiseWithFields("Transfer-Encoding: gzip, chunked\r\n", kChunkedRaise), 501, ""},
        HeadCase{"chunked_twice_in_one_field",
                 RaiseWithFields("Transfer-Encoding: chunked, chunked\r\n", kChunkedRaise), 501, ""},
        HeadCase{"two_coding_fields",
                 RaiseWithFields("Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n", kChunkedRaise), 400,
                 ""},
        HeadCase{"coding_on_a_read", "GET /BestScore.json HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: gzip\r\n\r\n", 501,
                 ""}),
    [](const testing::TestParamInfo<HeadCase>& tested) { return tested.param.name; });

}  // namespace
