// postgres_store_under_test.cpp: the service's behaviour tests on a PostgreSQL server of their own,
// one schema per test.
#include "postgres_score_store.h"
#include "server/store_under_test.h"
#include "server/throwaway_postgres.h"

namespace rgtest {

namespace {

class PostgresUnderTest : public StoreUnderTest {
public:
    std::optional<std::string> Unavailable() override { return server.Unavailable(); }
    std::string NewPlace() override { return server.NewDatabase(); }
    std::unique_ptr<scored::ScoreStore> Open(const std::string& place) override
    {
        return std::make_unique<scored::PostgresScoreStore>(place);
    }
    void Freeze(bool frozen) override { server.Freeze(frozen); }

private:
    ThrowawayPostgres server;
};

}  // namespace

StoreUnderTest& TestedStore()
{
    static PostgresUnderTest store;  // one server for the whole run, stopped at exit
    return store;
}

}  // namespace rgtest
