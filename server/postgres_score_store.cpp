// postgres_score_store.cpp: one row raised by a single INSERT ... ON CONFLICT ... GREATEST statement,
// on a small pool of libpq connections. Connecting and every statement run asynchronously under a
// deadline of our own: a server that is frozen still accepts the TCP connection and acknowledges
// bytes, so neither the kernel's time-outs nor the server's statement_timeout would ever fire.
#include "postgres_score_store.h"

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <cstdlib>

namespace scored {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS best_score (id integer PRIMARY KEY CHECK (id = 1), value bigint NOT NULL)";
constexpr const char* kSeed = "INSERT INTO best_score (id, value) VALUES (1, 0) ON CONFLICT (id) DO NOTHING";
constexpr const char* kRead = "SELECT value FROM best_score WHERE id = 1";
constexpr const char* kRaise =
    "INSERT INTO best_score (id, value) VALUES (1, $1) "
    "ON CONFLICT (id) DO UPDATE SET value = GREATEST(best_score.value, EXCLUDED.value) RETURNING value";
// Instances starting together would race to create the table; one advisory lock takes turns.
constexpr const char* kSetup = "BEGIN; SELECT pg_advisory_xact_lock(725436001)";

struct Failure {
    std::string what;
};

// Waits until the connection's socket is ready for `events` or the deadline passes.
void WaitFor(PGconn* connection, short events, Clock::time_point deadline, const char* doing)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd ready{PQsocket(connection), events, 0};
    if (left <= 0 || poll(&ready, 1, static_cast<int>(left)) == 0)
        throw Failure{std::string(doing) + " took longer than its deadline"};
}

}  // namespace

struct PostgresScoreStore::Link {
    PGconn* raw = nullptr;
    ~Link() { PQfinish(raw); }  // closing the socket never waits for the server

    /// Runs one or more statements (params only for one); the first column of the last row of the
    /// last result that has rows, or 0.
    std::int64_t Run(const char* sql, const std::vector<std::string>& params, Clock::time_point deadline)
    {
        std::vector<const char*> values;
        for (const auto& p : params) values.push_back(p.c_str());
        const int sent = params.empty() ? PQsendQuery(raw, sql)
                                        : PQsendQueryParams(raw, sql, static_cast<int>(values.size()), nullptr,
                                                            values.data(), nullptr, nullptr, 0);
        if (!sent) throw Failure{PQerrorMessage(raw)};
        while (PQflush(raw) == 1) WaitFor(raw, POLLOUT | POLLIN, deadline, "sending a statement");
        std::int64_t value = 0;
        std::string error;
        for (;;) {
            while (PQisBusy(raw)) {
                WaitFor(raw, POLLIN, deadline, "a statement");
                if (!PQconsumeInput(raw)) throw Failure{PQerrorMessage(raw)};
            }
            PGresult* result = PQgetResult(raw);
            if (!result) break;
            const auto status = PQresultStatus(result);
            if (status == PGRES_TUPLES_OK && PQntuples(result) > 0)
                value = std::strtoll(PQgetvalue(result, PQntuples(result) - 1, 0), nullptr, 10);
            else if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && error.empty())
                error = PQresultErrorMessage(result);
            PQclear(result);
        }
        if (!error.empty()) throw Failure{error};
        return value;
    }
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

PostgresScoreStore::PostgresScoreStore(const std::string& address, int connections)
    : url(address), most(static_cast<std::size_t>(std::max(1, connections)))
{
    auto fail = [&](const std::string& why) {
        return StoreError("cannot use " + RedactedUrl(address) + " as the best-score database: " + why);
    };
    try {
        Connection first = Connect();
        // Creating the table may wait for another instance's turn: a longer deadline than a request's.
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        first->Run(kSetup, {}, deadline);
        first->Run(kCreate, {}, deadline);
        first->Run(kSeed, {}, deadline);
        known = first->Run(kRead, {}, deadline);
        first->Run("COMMIT", {}, deadline);
        idle.push_back(std::move(first));
        open = 1;
    } catch (const Failure& e) {
        throw fail(e.what);
    } catch (const StoreError& e) {
        throw fail(e.what());
    }
}

PostgresScoreStore::~PostgresScoreStore() = default;

PostgresScoreStore::Connection PostgresScoreStore::Connect() const
{
    const auto deadline = Clock::now() + kPostgresConnectDeadline;
    auto link = std::make_unique<Link>();
    link->raw = PQconnectStart(url.c_str());
    if (!link->raw) throw StoreError("PostgreSQL: out of memory");
    if (PQstatus(link->raw) == CONNECTION_BAD)
        throw StoreError(std::string("PostgreSQL: ") + PQerrorMessage(link->raw));
    try {
        for (auto state = PGRES_POLLING_WRITING; state != PGRES_POLLING_OK; state = PQconnectPoll(link->raw)) {
            if (state == PGRES_POLLING_FAILED) throw Failure{PQerrorMessage(link->raw)};
            WaitFor(link->raw, state == PGRES_POLLING_READING ? POLLIN : POLLOUT, deadline, "connecting");
        }
        PQsetnonblocking(link->raw, 1);
        // The server's own limit too, for a statement that is slow rather than a server that is frozen.
        link->Run(("SET statement_timeout = " + std::to_string(kPostgresStatementDeadline.count())).c_str(), {},
                  deadline);
    } catch (const Failure& e) {
        throw StoreError("PostgreSQL: " + e.what);
    }
    return link;
}

std::int64_t PostgresScoreStore::Query(const char* sql, const std::vector<std::string>& params)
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
        const std::int64_t value = connection->Run(sql, params, Clock::now() + kPostgresStatementDeadline);
        {
            std::lock_guard lock(mutex);
            idle.push_back(std::move(connection));
        }
        returned.notify_one();
        std::int64_t seen = known;
        while (value > seen && !known.compare_exchange_weak(seen, value)) {
        }
        return value;
    } catch (...) {
        {
            std::lock_guard lock(mutex);
            --open;  // this connection is dropped; the next borrower connects afresh
        }
        returned.notify_one();
        try {
            throw;
        } catch (const Failure& e) {
            throw StoreError("PostgreSQL: " + e.what);
        }
    }
}

std::int64_t PostgresScoreStore::Read() { return Query(kRead, {}); }

std::int64_t PostgresScoreStore::Raise(std::int64_t value)
{
    if (const std::int64_t seen = known; value <= seen) return seen;
    return Query(kRaise, {std::to_string(value)});  // one statement: atomic on its own
}

}  // namespace scored
