// sqlite_store_under_test.cpp: the service's behaviour tests on SQLite files in a temporary folder.
#include "server/store_under_test.h"
#include "sqlite_score_store.h"
#include "support/temp_folder.h"

namespace rgtest {

namespace {

class SqliteUnderTest : public StoreUnderTest {
public:
    std::optional<std::string> Unavailable() override { return std::nullopt; }
    std::string NewPlace() override { return (folder / ("best" + std::to_string(++made) + ".db")).string(); }
    std::unique_ptr<scored::ScoreStore> Open(const std::string& place) override
    {
        return std::make_unique<scored::SqliteScoreStore>(place);
    }

private:
    TempFolder folder{"ropeguard-scored-"};
    int made = 0;
};

}  // namespace

StoreUnderTest& TestedStore()
{
    static SqliteUnderTest store;
    return store;
}

}  // namespace rgtest
