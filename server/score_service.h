// score_service.h: the HTTP face of the shared best score: GET and PUT of /BestScore.json, /healthz,
// the request rules and the access log.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "rate_limiter.h"
#include "score_store.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace scored {

inline constexpr const char* kDocumentPath = "/BestScore.json";
inline constexpr const char* kHealthPath = "/healthz";
/// A PUT body longer than this is refused with 413 before it is read.
inline constexpr std::size_t kMaxBodyBytes = 64;

struct ServiceOptions {
    /// The largest value a PUT may carry (the game keeps scores in 32-bit integers).
    std::int64_t maxScore = 1'000'000;
    /// PUTs per client address per minute; 0 turns the limit off.
    int putRate = 30;
    /// Real time a client may stay silent while sending a request, or while we send the answer.
    std::chrono::milliseconds readTimeout{5000};
    std::chrono::milliseconds writeTimeout{5000};
    /// Seconds an idle kept-alive connection stays open.
    int keepAliveSeconds = 5;
    /// Worker threads; each open connection holds one, so this is also the most connections served at once.
    int threads = 64;
    /// PEM files for HTTPS; both empty serves plain HTTP.
    std::string certFile;
    std::string keyFile;
};

/// The body of a PUT as a score: decimal digits only, with ASCII white space around them tolerated,
/// within [0, maxScore]; nothing otherwise.
std::optional<std::int64_t> ParseScoreBody(std::string_view body, std::int64_t maxScore);

class ScoreService {
public:
    /// Receives one line per request (no newline), and store errors. Called from several worker
    /// threads at once: it must be safe for that.
    using AccessLog = std::function<void(const std::string& line)>;

    /// `store` is not owned and must outlive the service.
    ScoreService(ScoreStore& store, ServiceOptions options, AccessLog log = {});
    ~ScoreService();
    ScoreService(const ScoreService&) = delete;
    ScoreService& operator=(const ScoreService&) = delete;

    /// False when the HTTPS certificate or key could not be loaded.
    bool Valid() const;
    /// Binds `host`:`port` (0 picks a free port); the port bound, or nothing when binding failed.
    std::optional<int> Bind(const std::string& host, int port);
    /// Serves on the bound socket until `Stop`; false when it could not serve. Blocks the caller.
    bool Serve();
    /// Ends `Serve` from any thread; a stop asked for before `Serve` began makes it return at once.
    void Stop();
    bool Running() const;
    bool Secure() const { return secure; }

private:
    /// Answers what the routes do not take (unknown paths, other methods, PUTs over the rate) before
    /// any body is read; true when it answered.
    bool Prerouting(const httplib::Request& request, httplib::Response& response);
    void GetDocument(httplib::Response& response);
    void PutDocument(const httplib::Request& request, httplib::Response& response);
    void Record(const httplib::Request& request, const httplib::Response& response);

    ScoreStore& store;
    ServiceOptions options;
    AccessLog log;
    RateLimiter limiter;
    bool secure = false;
    std::unique_ptr<httplib::Server> server;
    int listening = -1;  // the listening socket, owned by the server
    std::atomic<bool> stopRequested{false};
};

}  // namespace scored
