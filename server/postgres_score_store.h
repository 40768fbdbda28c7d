// postgres_score_store.h: the best score in a PostgreSQL database that any number of service
// instances share; every raise is one statement in the database, so the value only rises whoever
// writes it. Every wait on the database has a deadline kept by this side (libpq's asynchronous calls
// and poll), so a server that stops answering, frozen or cut off, costs a call, never a thread.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "score_store.h"

namespace scored {

/// The longest a connection may take to be made, and a statement to be answered.
inline constexpr std::chrono::milliseconds kPostgresConnectDeadline{1000};
inline constexpr std::chrono::milliseconds kPostgresStatementDeadline{1500};

class PostgresScoreStore : public ScoreStore {
public:
    /// Connects to `url` (postgresql://user[:password]@host[:port]/database), creates the table
    /// when it is missing, and keeps up to `connections` connections for the service's threads.
    /// Throws StoreError when the database cannot be reached or used.
    explicit PostgresScoreStore(const std::string& url, int connections = 4);
    ~PostgresScoreStore() override;
    PostgresScoreStore(const PostgresScoreStore&) = delete;
    PostgresScoreStore& operator=(const PostgresScoreStore&) = delete;

    /// Asks the database: other instances may have raised it.
    std::int64_t Read() override;
    /// A value at or below the greatest this instance has seen raises nothing and is answered with
    /// that value without asking the database; others go to the database.
    std::int64_t Raise(std::int64_t value) override;
    std::int64_t Seen() override { return known; }
    bool SeenIsStored() const override { return false; }
    bool Remote() const override { return true; }

private:
    struct Link;  // one database connection
    using Connection = std::unique_ptr<Link>;
    Connection Connect() const;
    /// Runs `sql` with `params` on a pooled connection and returns the first column of its one row;
    /// a connection that failed or ran out of time is dropped and made again later.
    std::int64_t Query(const char* sql, const std::vector<std::string>& params);

    const std::string url;
    const std::size_t most;
    std::mutex mutex;
    std::condition_variable returned;
    std::vector<Connection> idle;
    std::size_t open = 0;
    std::atomic<std::int64_t> known{0};  // the greatest value seen in the database
};

/// `url` with any password replaced by "***", for logs.
std::string RedactedUrl(const std::string& url);

}  // namespace scored
