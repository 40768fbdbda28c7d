// throwaway_postgres.h: a PostgreSQL server of the tests' own, made with initdb and pg_ctl in a
// temporary folder on a free loopback port, and stopped and deleted with this object.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "support/temp_folder.h"

namespace rgtest {

class ThrowawayPostgres {
public:
    /// Starts the server; when the server binaries are missing or it cannot start, `Unavailable`
    /// says why and nothing else works.
    ThrowawayPostgres();
    ~ThrowawayPostgres();
    ThrowawayPostgres(const ThrowawayPostgres&) = delete;
    ThrowawayPostgres& operator=(const ThrowawayPostgres&) = delete;

    /// Why there is no server, or nothing when it runs.
    const std::optional<std::string>& Unavailable() const { return unavailable; }
    /// Makes an empty place for one test's tables (a schema of its own) and returns the
    /// postgresql:// address that connects to it.
    std::string NewDatabase();
    /// Stops (SIGSTOP) or continues (SIGCONT) the server and every process of it: a frozen server
    /// still accepts connections and acknowledges bytes, but never answers.
    void Freeze(bool frozen) const;

private:
    /// Runs a shell command as the server's owner (initdb refuses root); its exit status.
    int Run(const std::string& command) const;

    /// A connection to the tests' database, kept for making each test's schema.
    struct Admin;

    TempFolder folder{"ropeguard-pg-"};
    std::string bin;
    int port = 0;
    bool started = false;
    int schemas = 0;
    std::optional<std::string> unavailable;
    std::unique_ptr<Admin> admin;  // opened with the first database, closed before the server stops
};

}  // namespace rgtest
