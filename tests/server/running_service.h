// running_service.h: the real ropeguard-scored service in-process on a free loopback port, with its
// database in a temporary folder; for the service, client and score screen tests.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "score_service.h"
#include "sqlite_score_store.h"
#include "support/temp_folder.h"

namespace rgtest {

class RunningService {
public:
    /// Starts serving at once on a SQLite file; throws when the service cannot bind or load its TLS files.
    explicit RunningService(scored::ServiceOptions options = {}, std::filesystem::path database = {})
        : dbFile(database.empty() ? folder / "best.db" : std::move(database))
    {
        Start(std::make_unique<scored::SqliteScoreStore>(dbFile), std::move(options));
    }
    /// Starts serving on `store`, whichever kind it is.
    RunningService(std::unique_ptr<scored::ScoreStore> store, scored::ServiceOptions options)
    {
        Start(std::move(store), std::move(options));
    }
    ~RunningService() { Stop(); }
    RunningService(const RunningService&) = delete;
    RunningService& operator=(const RunningService&) = delete;

    /// Stops serving; the port then refuses connections.
    void Stop()
    {
        if (!thread.joinable()) return;
        service->Stop();
        thread.join();
    }

    int Port() const { return port; }
    /// "http://127.0.0.1:<port>" (or https when serving TLS).
    std::string BaseUrl() const
    {
        return std::string(service->Secure() ? "https" : "http") + "://127.0.0.1:" + std::to_string(port);
    }
    std::string DocumentUrl() const { return BaseUrl() + scored::kDocumentPath; }
    /// The stored best score, read from the store itself.
    std::int64_t Value() { return store->Read(); }
    const std::filesystem::path& Database() const { return dbFile; }

    /// Access-log lines so far.
    std::vector<std::string> Lines()
    {
        std::lock_guard lock(mutex);
        return lines;
    }
    /// Access-log lines of requests with this method (e.g. "PUT"), once `expected` of them are in or
    /// two seconds have passed: a request's line is written after its answer has gone out.
    int Count(const std::string& method, int expected = 0)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        for (;;) {
            int n = 0;
            for (const auto& line : Lines())
                if (line.find(' ' + method + ' ') != std::string::npos) ++n;
            if (n >= expected || std::chrono::steady_clock::now() > deadline) return n;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

private:
    void Start(std::unique_ptr<scored::ScoreStore> opened, scored::ServiceOptions options)
    {
        store = std::move(opened);
        service = std::make_unique<scored::ScoreService>(*store, std::move(options), [this](const std::string& line) {
            std::lock_guard lock(mutex);
            lines.push_back(line);
        });
        if (!service->Valid()) throw std::runtime_error("the service could not load its certificate");
        const auto bound = service->Bind("127.0.0.1", 0);
        if (!bound) throw std::runtime_error("the service could not bind a loopback port");
        port = *bound;
        thread = std::thread([this] { service->Serve(); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!service->Running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    TempFolder folder{"ropeguard-scored-"};
    std::filesystem::path dbFile;
    std::unique_ptr<scored::ScoreStore> store;
    std::mutex mutex;
    std::vector<std::string> lines;
    std::unique_ptr<scored::ScoreService> service;
    std::thread thread;
    int port = 0;
};

}  // namespace rgtest
