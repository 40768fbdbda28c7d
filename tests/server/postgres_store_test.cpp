// postgres_store_test.cpp: what only a shared database allows: two service instances on one
// database, raised at once through both, agree on the greatest value and never lower it.
#include <httplib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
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
                const int sent = values[static_cast<std::size_t>(t * kPutsEach + i)];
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
