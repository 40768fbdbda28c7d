// postgres_score_store.cpp: one row raised by a single INSERT ... ON CONFLICT ... GREATEST statement,
// on a small pool of libpqxx connections with time-outs, so a database that hangs costs an answer
// (503), never the service.
#include "postgres_score_store.h"

#include <pqxx/pqxx>

#include <algorithm>

namespace scored {

namespace {

constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS best_score (id integer PRIMARY KEY CHECK (id = 1), value bigint NOT NULL)";
constexpr const char* kSeed = "INSERT INTO best_score (id, value) VALUES (1, 0) ON CONFLICT (id) DO NOTHING";
constexpr const char* kRead = "SELECT value FROM best_score WHERE id = 1";
constexpr const char* kRaise =
    "INSERT INTO best_score (id, value) VALUES (1, $1) "
    "ON CONFLICT (id) DO UPDATE SET value = GREATEST(best_score.value, EXCLUDED.value) RETURNING value";
// Instances starting together would race to create the table; one advisory lock takes turns.
constexpr const char* kSetupLock = "SELECT pg_advisory_xact_lock(725436001)";
constexpr int kConnectSeconds = 3;
constexpr int kStatementMilliseconds = 2000;

std::string WithTimeouts(const std::string& url)
{
    if (url.find("connect_timeout") != std::string::npos) return url;
    return url + (url.find('?') == std::string::npos ? "?" : "&") +
           "connect_timeout=" + std::to_string(kConnectSeconds);
}

}  // namespace

struct PostgresScoreStore::Link {
    explicit Link(const std::string& url) : connection(url) {}
    pqxx::connection connection;
};

std::string RedactedUrl(const std::string& url)
{
    const auto scheme = url.find("://");
    const auto at = url.find('@');
    if (scheme == std::string::npos || at == std::string::npos || at < scheme) return url;
    const auto colon = url.find(':', scheme + 3);
    if (colon == std::string::npos || colon > at) return url;
    return url.substr(0, colon + 1) + "***" + url.substr(at);
}

PostgresScoreStore::PostgresScoreStore(std::string address, int connections)
    : url(WithTimeouts(address)), most(static_cast<std::size_t>(std::max(1, connections)))
{
    try {
        Connection first = Connect();
        pqxx::work setup(first->connection);
        setup.exec(kSetupLock);
        setup.exec(kCreate);
        setup.exec(kSeed);
        known = setup.exec1(kRead)[0].as<std::int64_t>();
        setup.commit();
        idle.push_back(std::move(first));
        open = 1;
    } catch (const std::exception& e) {
        throw StoreError("cannot use " + RedactedUrl(address) + " as the best-score database: " + e.what());
    }
}

PostgresScoreStore::~PostgresScoreStore() = default;

PostgresScoreStore::Connection PostgresScoreStore::Connect() const
{
    auto link = std::make_unique<Link>(url);
    pqxx::nontransaction session(link->connection);
    session.exec("SET statement_timeout = " + std::to_string(kStatementMilliseconds));
    return link;
}

template <typename Work>
std::int64_t PostgresScoreStore::WithConnection(const Work& work)
{
    Connection connection;
    {
        std::unique_lock lock(mutex);
        returned.wait(lock, [this] { return !idle.empty() || open < most; });
        if (!idle.empty()) {
            connection = std::move(idle.back());
            idle.pop_back();
        } else {
            ++open;
        }
    }
    try {
        if (!connection) connection = Connect();
        const std::int64_t value = work(connection->connection);
        {
            std::lock_guard lock(mutex);
            idle.push_back(std::move(connection));
        }
        returned.notify_one();
        std::int64_t seen = known;
        while (value > seen && !known.compare_exchange_weak(seen, value)) {
        }
        return value;
    } catch (const std::exception& e) {
        {
            std::lock_guard lock(mutex);
            --open;  // this connection is dropped; the next borrower connects afresh
        }
        returned.notify_one();
        throw StoreError(std::string("PostgreSQL: ") + e.what());
    }
}

std::int64_t PostgresScoreStore::Read()
{
    return WithConnection([](pqxx::connection& connection) {
        pqxx::nontransaction read(connection);
        return read.exec1(kRead)[0].as<std::int64_t>();
    });
}

std::int64_t PostgresScoreStore::Raise(std::int64_t value)
{
    if (const std::int64_t seen = known; value <= seen) return seen;
    return WithConnection([value](pqxx::connection& connection) {
        pqxx::nontransaction raise(connection);  // one statement: atomic on its own
        return raise.exec_params1(kRaise, value)[0].as<std::int64_t>();
    });
}

}  // namespace scored
