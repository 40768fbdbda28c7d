// score_service_test.cpp: the shared best score through real HTTP: it starts at 0, only rises even
// under concurrent writes, survives a restart, and refuses bad requests without changing.
#include <httplib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "server/raw_http.h"
#include "server/running_service.h"
#include "server/store_under_test.h"

namespace {

using rgtest::RawStatus;
using rgtest::RunningService;
using ScoreService = rgtest::StoreTest;

// A put rate of 0 turns the limit off. Tests that send many PUTs from the one loopback address
// need this, or they could meet 429 instead of the answer they check.
scored::ServiceOptions Unlimited()
{
    scored::ServiceOptions options;
    options.putRate = 0;
    return options;
}

TEST_F(ScoreService, StartsAtZeroAsABareJsonNumber)
{
    const auto service = Serve(Unlimited());
    httplib::Client client("127.0.0.1", service->Port());
    const auto answer = client.Get(scored::kDocumentPath);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    // The stored number is the whole body, with no object or quotes around it.
    EXPECT_EQ(answer->body, "0");
    EXPECT_EQ(answer->get_header_value("Content-Type"), "application/json");
    const auto health = client.Get(scored::kHealthPath);
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
}

TEST_F(ScoreService, PutRaisesOnlyAndAnswersTheStoredValue)
{
    // The place is chosen here rather than left to Serve, so that the second service can open the
    // same storage as the first.
    const std::string place = rgtest::TestedStore().NewPlace();
    {
        // The inner block destroys the first service before the second one opens the place, which
        // makes this a real restart.
        const auto service = Serve(Unlimited(), place);
        httplib::Client client("127.0.0.1", service->Port());
        struct Step {
            std::string body;
            std::string answer;
        };
        // The steps build on each other: 500 raises, 100 and 120 are lower and get 500 back, 501
        // raises by one, and 0 changes nothing. Spaces or a newline around the number are
        // accepted.
        for (const Step& step :
             {Step{"500", "500"}, Step{"100", "500"}, Step{" 120 ", "500"}, Step{"501\n", "501"}, Step{"0", "501"}}) {
            const auto answer = client.Put(scored::kDocumentPath, step.body, "application/json");
            ASSERT_TRUE(answer) << step.body;
            EXPECT_EQ(answer->status, 200) << step.body;
            EXPECT_EQ(answer->body, step.answer) << "after PUT '" << step.body << "'";
        }
        EXPECT_EQ(client.Get(scored::kDocumentPath)->body, "501");
        EXPECT_EQ(service->Count("PUT", 5), 5);  // one access-log line per request
    }
    const auto restarted = Serve(Unlimited(), place);
    EXPECT_EQ(restarted->Value(), 501);
}

// Sends 400 different values, from 1000 up to 1000 + 399 * 13 = 6187, from 16 threads at once.
// Whatever order they arrive in, 6187 must remain.
TEST_F(ScoreService, ConcurrentPutsLeaveTheLargestValue)
{
    const auto served = Serve(Unlimited());
    RunningService& service = *served;
    constexpr int kThreads = 16, kPutsEach = 25;
    std::vector<int> values(kThreads * kPutsEach);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = 1000 + static_cast<int>(i) * 13;
    // The fixed seed hands each thread the same values in every run; only the timing between
    // threads varies.
    std::shuffle(values.begin(), values.end(), std::mt19937(7));
    // The threads only count problems, and the checks run on the main thread after the joins.
    std::atomic<int> lowered{0}, failed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            httplib::Client client("127.0.0.1", service.Port());
            // Sends small writes at once, so that the hundreds of short exchanges are not slowed
            // by waiting for acknowledgements.
            client.set_tcp_nodelay(true);
            for (int i = 0; i < kPutsEach; ++i) {
                // Each thread has its own slice of 25: thread 2 sends the values at 50 to 74. The
                // vector is only read by now, so it needs no lock.
                const int sent = values[static_cast<std::size_t>(t * kPutsEach + i)];
                const auto answer = client.Put(scored::kDocumentPath, std::to_string(sent), "application/json");
                if (!answer || answer->status != 200) {
                    ++failed;
                    continue;
                }
                // A larger answer is normal, as another thread may have raised the value first. A
                // smaller one would mean that this PUT was lost or overwritten.
                if (std::stoll(answer->body) < sent) ++lowered;  // the answer is what is stored now
            }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(lowered, 0);
    EXPECT_EQ(service.Value(), *std::max_element(values.begin(), values.end()));
}

struct BadRequest {
    std::string method;
    std::string target;
    std::string body;
    int status;
};

// Cuts the body to 24 characters so that the 65-digit row stays readable.
void PrintTo(const BadRequest& r, std::ostream* out)
{
    *out << r.method << ' ' << r.target << " '" << r.body.substr(0, 24) << "' -> " << r.status;
}

// StoreTest already brings the gtest fixture base, so only the parameter interface is added.
// TestWithParam would bring in a second one.
class ScoreServiceRefuses : public rgtest::StoreTest, public testing::WithParamInterface<BadRequest> {};

TEST_P(ScoreServiceRefuses, WithItsStatusAndLeavesTheValue)
{
    scored::ServiceOptions options = Unlimited();
    options.maxScore = 1'000'000;
    const auto served = Serve(options);
    RunningService& service = *served;
    // Most refused bodies are some spelling of 700, which is above 500, so one accepted by mistake
    // would show in the stored value.
    ASSERT_EQ(RawStatus(service.Port(), "PUT", scored::kDocumentPath, "500"), 200);
    const BadRequest& bad = GetParam();
    EXPECT_EQ(RawStatus(service.Port(), bad.method, bad.target, bad.body), bad.status);
    EXPECT_EQ(service.Value(), 500);
    const auto lines = service.Lines();
    ASSERT_EQ(lines.size(), 2u);
    // The spaces on both sides make the status match as a field of its own and not as digits
    // within a longer number.
    std::string status = " ";  // built step by step: GCC 12 warns falsely on " " + string + " "
    status += std::to_string(bad.status);
    status += ' ';
    EXPECT_NE(lines.back().find(status), std::string::npos) << lines.back();
}

// 1000001 is one above the maximum set in the test, and the 23-digit number does not fit in 64
// bits. A known path with the wrong method gives 405, while an unknown path gives 404, and a
// difference in case is enough to make it unknown. The dotted paths go out raw, as a client
// library might tidy them first.
INSTANTIATE_TEST_SUITE_P(
    Table, ScoreServiceRefuses,
    testing::Values(
        BadRequest{"PUT", "/BestScore.json", "abc", 400}, BadRequest{"PUT", "/BestScore.json", "1.5", 400},
        BadRequest{"PUT", "/BestScore.json", "-1", 400}, BadRequest{"PUT", "/BestScore.json", "+700", 400},
        BadRequest{"PUT", "/BestScore.json", "1e9", 400}, BadRequest{"PUT", "/BestScore.json", "0x700", 400},
        BadRequest{"PUT", "/BestScore.json", "", 400}, BadRequest{"PUT", "/BestScore.json", "7 00", 400},
        BadRequest{"PUT", "/BestScore.json", "\"700\"", 400}, BadRequest{"PUT", "/BestScore.json", "[700]", 400},
        BadRequest{"PUT", "/BestScore.json", "1000001", 400},
        BadRequest{"PUT", "/BestScore.json", "99999999999999999999999", 400},
        BadRequest{"PUT", "/BestScore.json", std::string(65, '7'), 413},
        BadRequest{"DELETE", "/BestScore.json", "", 405}, BadRequest{"POST", "/BestScore.json", "700", 405},
        BadRequest{"PATCH", "/BestScore.json", "700", 405}, BadRequest{"PUT", "/healthz", "700", 405},
        BadRequest{"GET", "/Other.json", "", 404}, BadRequest{"PUT", "/bestscore.json", "700", 404},
        BadRequest{"GET", "/../etc/passwd", "", 404}, BadRequest{"GET", "/%2e%2e/%2e%2e/etc/passwd", "", 404},
        BadRequest{"PUT", "/BestScore.json/../BestScore.json", "700", 404}));

// Each RawStatus call opens a new connection, so the fourth PUT is refused only if the count
// follows the address and not the connection.
TEST_F(ScoreService, PutsBeyondTheRateAreRefusedPerAddress)
{
    scored::ServiceOptions options;
    options.putRate = 3;
    const auto served = Serve(options);
    RunningService& service = *served;
    for (int value : {10, 20, 30})
        EXPECT_EQ(RawStatus(service.Port(), "PUT", scored::kDocumentPath, std::to_string(value)), 200);
    EXPECT_EQ(RawStatus(service.Port(), "PUT", scored::kDocumentPath, "40"), 429);
    EXPECT_EQ(RawStatus(service.Port(), "GET", scored::kDocumentPath), 200);  // reads are not limited
    EXPECT_EQ(service.Value(), 30);
}

TEST_F(ScoreService, CutsOffAClientThatStopsSending)
{
    scored::ServiceOptions options = Unlimited();
    options.readTimeout = std::chrono::milliseconds(200);
    options.keepAliveSeconds = 1;
    const auto served = Serve(options);
    RunningService& service = *served;
    rgtest::LoopbackSocket slow(service.Port());
    // The blank line that ends the header is left out, so the service keeps waiting for more.
    ASSERT_TRUE(slow.Send("PUT /BestScore.json HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    // The service hangs up on it after the time-out, with no answer: there was no whole request to answer.
    EXPECT_TRUE(slow.ClosedByPeer(10'000));
    EXPECT_EQ(service.Value(), 0);
    // One stalled client must not have stopped the service for others.
    EXPECT_EQ(RawStatus(service.Port(), "GET", scored::kDocumentPath), 200);
}

}  // namespace
