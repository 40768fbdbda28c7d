// score_service.h: the HTTP face of the shared best score: GET and PUT of /BestScore.json, /healthz,
// the request rules and the access log, served by a few event-driven threads (libmicrohttpd).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rate_limiter.h"
#include "score_store.h"

struct MHD_Daemon;
struct MHD_Connection;
struct MHD_Response;

namespace scored {

class StaticSite;

inline constexpr const char* kDocumentPath = "/BestScore.json";
inline constexpr const char* kHealthPath = "/healthz";
/// A PUT body longer than this is refused with 413 before it is read, chunked or not.
inline constexpr std::size_t kMaxBodyBytes = 64;
/// A request with more header fields than this, or a field line longer than this, is refused with 431.
inline constexpr std::size_t kMaxHeaderFields = 64;
inline constexpr std::size_t kMaxHeaderLineBytes = 8 * 1024;  // room for a replay beside a raise
/// Bytes one connection may hold for its request line, header and answer; beyond it the answer is 431.
inline constexpr std::size_t kConnectionMemoryBytes = 24 * 1024;

/// Checks a raise before it is stored (--verify). `done` runs once, perhaps on another thread, with 0
/// to accept or the status to answer instead and a short reason.
class RaiseCheck {
public:
    using Done = std::function<void(int status, const std::string& reason)>;
    virtual ~RaiseCheck() = default;
    /// `replayHeader` is the request's replay header (empty when absent); `claimed` the raise's value.
    virtual void Check(const std::string& replayHeader, std::int32_t claimed, Done done) = 0;
    /// The service is stopping: answer every check still waiting now, and take no more.
    virtual void Cancel() {}
};

/// The request header that carries a raise's replay.
inline constexpr const char* kReplayHeader = "X-Ropeguard-Replay";

struct ServiceOptions {
    /// The largest value a PUT may carry (the game keeps scores in 32-bit integers).
    std::int64_t maxScore = 1'000'000;
    /// PUTs per client address (an IPv6 client by its /64) per minute; 0 turns the limit off.
    int putRate = 30;
    /// Time a connection may stay silent, while sending a request, while we send the answer, or idle
    /// between kept-alive requests: the shortest of these, in whole seconds of at least one.
    std::chrono::milliseconds readTimeout{5000};
    std::chrono::milliseconds writeTimeout{5000};
    int keepAliveSeconds = 5;
    /// Event threads; each serves any number of connections.
    int threads = 4;
    /// Connections open at once, and from one client address; a connection beyond either is closed
    /// at once. Each may hold up to kConnectionMemoryBytes, so one address can pin at most 24 MiB.
    int maxConnections = 10'000;
    int maxConnectionsPerAddress = 1024;
    /// Not owned; outlives the service. When set, a raise stands only once it passes.
    RaiseCheck* verify = nullptr;
    /// PEM files for HTTPS; both empty serves plain HTTP.
    std::string certFile;
    std::string keyFile;
    /// --web: the site served beside the best score (not owned; outlives the service), or none.
    const StaticSite* site = nullptr;
    /// --allow-origin: the origins whose pages may call the service (CORS); "*" allows any.
    std::vector<std::string> allowedOrigins;
};

/// The body of a PUT as a score: decimal digits only, with ASCII white space around them tolerated,
/// within [0, maxScore]; nothing otherwise.
std::optional<std::int64_t> ParseScoreBody(std::string_view body, std::int64_t maxScore);

class ScoreService {
public:
    /// Receives one line per request (no newline), and store errors. Called from several event
    /// threads at once: it must be safe for that, and quick.
    using AccessLog = std::function<void(const std::string& line)>;

    /// `store` is not owned and must outlive the service.
    ScoreService(ScoreStore& store, ServiceOptions options, AccessLog log = {});
    ~ScoreService();
    ScoreService(const ScoreService&) = delete;
    ScoreService& operator=(const ScoreService&) = delete;

    /// False when the HTTPS certificate or key could not be read.
    bool Valid() const;
    /// Binds `host`:`port` (0 picks a free port); the port bound, or nothing when binding failed.
    std::optional<int> Bind(const std::string& host, int port);
    /// Serves on the bound socket until `Stop`; false when it could not serve. Blocks the caller.
    bool Serve();
    /// Ends `Serve` from any thread, closing every connection; a stop asked for before `Serve` began
    /// makes it return at once.
    void Stop();
    bool Running() const { return running; }
    bool Secure() const { return secure; }

    struct Exchange;  // one request in progress

private:
    struct Callbacks;  // the library's C entry points
    friend struct Callbacks;

    /// One call of the library for a request: its start, a piece of its body, or its end.
    bool OnRequest(MHD_Connection* connection, const char* url, const char* method, const char* version,
                   const char* upload, std::size_t* uploadSize, void** state);
    /// Refuses, on the first call for a request, what its header, path, method or rate rule out,
    /// without reading its body; true when it answered.
    bool Start(MHD_Connection* connection, std::string_view path, std::string_view method, Exchange& exchange);
    /// Answers a request that has ended.
    void Finish(MHD_Connection* connection, Exchange& exchange);
    void FinishPut(MHD_Connection* connection, Exchange& exchange);
    /// Under --verify, suspends a raise until its check ends; false when it needs none.
    bool StartCheck(MHD_Connection* connection, Exchange& exchange, std::int64_t value);
    void RaiseAndAnswer(MHD_Connection* connection, Exchange& exchange, std::int64_t value);
    /// Answers an allowed origin's preflight once it has ended; false when the request is none.
    bool AnswerPreflight(MHD_Connection* connection, Exchange& exchange);
    void AnswerSite(MHD_Connection* connection, Exchange& exchange);
    bool Answer(MHD_Connection* connection, Exchange& exchange, unsigned status, const std::string& body,
                const char* type, bool close = false, const char* extraName = nullptr,
                const char* extraValue = nullptr);
    /// The headers every answer carries: the server's name and, for an allowed origin, CORS.
    void AddCommonHeaders(MHD_Response* response, const Exchange& exchange) const;
    void LogAnswer(const Exchange& exchange, unsigned status, std::size_t bytes);

    ScoreStore& store;
    ServiceOptions options;
    AccessLog log;
    RateLimiter limiter;
    bool secure = false;
    bool valid = true;
    std::string certificate, key;  // PEM text, as the TLS layer wants it
    int listening = -1;            // owned until the daemon takes it
    bool ipv6 = false;
    std::mutex mutex;
    std::condition_variable stopped;
    bool stopRequested = false;
    std::condition_variable checksDone;
    int checksInFlight = 0;
    std::atomic<bool> running{false};
};

}  // namespace scored
