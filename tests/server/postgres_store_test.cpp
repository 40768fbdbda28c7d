// postgres_store_test.cpp: what only a shared database allows: two service instances on one
// database, raised at once through both, agree on the greatest value and never lower it.
#include <httplib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

#include "postgres_score_store.h"
#include "server/store_under_test.h"

namespace {

using PostgresStore = rgtest::StoreTest;

TEST_F(PostgresStore, TwoInstancesOnOneDatabaseKeepTheGreatestOfConcurrentRaises)
{
    scored::ServiceOptions options;
    options.putRate = 0;
    const std::string database = rgtest::TestedStore().NewPlace();
    const auto first = Serve(options, database);
    const auto second = Serve(options, database);
    constexpr int kThreads = 8, kPutsEach = 25;
    std::vector<int> values(kThreads * kPutsEach);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = 100 + static_cast<int>(i) * 7;
    std::shuffle(values.begin(), values.end(), std::mt19937(11));
    std::atomic<int> failed{0}, lowered{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            httplib::Client client("127.0.0.1", (t % 2 ? first : second)->Port());
            for (int i = 0; i < kPutsEach; ++i) {
                const int sent = values[static_cast<std::size_t>(t) * kPutsEach + static_cast<std::size_t>(i)];
                const auto answer = client.Put(scored::kDocumentPath, std::to_string(sent), "application/json");
                if (!answer || answer->status != 200) {
                    ++failed;
                    continue;
                }
                if (std::stoll(answer->body) < sent) ++lowered;
            }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(lowered, 0);
    const std::string greatest = std::to_string(*std::max_element(values.begin(), values.end()));
    for (const auto* service : {first.get(), second.get()}) {
        httplib::Client client("127.0.0.1", service->Port());
        const auto answer = client.Get(scored::kDocumentPath);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->body, greatest) << "instance on port " << service->Port();
        const auto lower = client.Put(scored::kDocumentPath, "1", "application/json");
        ASSERT_TRUE(lower);
        EXPECT_EQ(lower->body, greatest);
    }
}

TEST_F(PostgresStore, ARaiseThroughOneStoreIsSeenAndKeptByAnother)
{
    const std::string database = rgtest::TestedStore().NewPlace();
    const auto one = rgtest::TestedStore().Open(database);
    const auto other = rgtest::TestedStore().Open(database);
    EXPECT_EQ(one->Raise(50), 50);
    EXPECT_EQ(other->Read(), 50);
    EXPECT_EQ(other->Raise(40), 50);  // the database keeps the greater, whatever this store last saw
    EXPECT_EQ(other->Raise(60), 60);
    EXPECT_EQ(one->Read(), 60);
}

TEST(PostgresStoreErrors, ADatabaseThatCannotBeReachedIsAStoreErrorWithoutThePassword)
{
    try {
        scored::PostgresScoreStore store("postgresql://rg:secret@127.0.0.1:1/none");
        FAIL() << "opened a database on port 1";
    } catch (const scored::StoreError& e) {
        EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos) << e.what();
    }
    EXPECT_EQ(scored::RedactedUrl("postgresql://rg:secret@db:5432/best"), "postgresql://rg:***@db:5432/best");
    EXPECT_EQ(scored::RedactedUrl("postgresql://rg@db/best"), "postgresql://rg@db/best");
}

}  // namespace

namespace {

/// The tested server frozen for as long as this object lives.
struct FrozenServer {
    FrozenServer() { rgtest::TestedStore().Freeze(true); }
    ~FrozenServer() { rgtest::TestedStore().Freeze(false); }
    FrozenServer(const FrozenServer&) = delete;
    FrozenServer& operator=(const FrozenServer&) = delete;
};

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST_F(PostgresStore, AFrozenServerCostsAnswersWithinTheirDeadlinesNeverTheService)
{
    scored::ServiceOptions options;
    options.putRate = 0;
    const auto service = Serve(options);
    httplib::Client client("127.0.0.1", service->Port());
    client.set_read_timeout(10, 0);
    ASSERT_EQ(client.Put(scored::kDocumentPath, "40", "application/json")->body, "40");
    {
        FrozenServer frozen;
        // Before, each of these hung for as long as the freeze: the store was called on the event
        // threads, and the statement's time-out was the frozen server's to enforce.
        auto start = std::chrono::steady_clock::now();
        const auto put = client.Put(scored::kDocumentPath, "50", "application/json");
        ASSERT_TRUE(put);
        EXPECT_EQ(put->status, 503);
        EXPECT_LT(SecondsSince(start), 2.5);

        start = std::chrono::steady_clock::now();
        const auto get = client.Get(scored::kDocumentPath);
        ASSERT_TRUE(get);
        EXPECT_EQ(get->status, 200);
        EXPECT_EQ(get->body, "40");  // the last value this instance knows, and marked as such
        EXPECT_NE(get->get_header_value("Warning").find("110"), std::string::npos);
        EXPECT_LT(SecondsSince(start), 1.0);

        start = std::chrono::steady_clock::now();
        const auto health = client.Get(scored::kHealthPath);
        ASSERT_TRUE(health);
        EXPECT_EQ(health->status, 503);
        EXPECT_LT(SecondsSince(start), 1.0);
    }
    // Thawed, the service finds the server again on its own.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string raised;
    while (raised != "60" && std::chrono::steady_clock::now() < deadline)
        if (const auto put = client.Put(scored::kDocumentPath, "60", "application/json"); put && put->status == 200)
            raised = put->body;
    EXPECT_EQ(raised, "60");
    int health = 0;  // a call made while frozen may still be ending
    while (health != 200 && std::chrono::steady_clock::now() < deadline)
        if (const auto answer = client.Get(scored::kHealthPath)) health = answer->status;
    EXPECT_EQ(health, 200);
    const auto get = client.Get(scored::kDocumentPath);
    EXPECT_EQ(get->body, "60");
    EXPECT_FALSE(get->has_header("Warning"));
}

}  // namespace
