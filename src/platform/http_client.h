// http_client.h: GET and PUT for JSON REST calls on libcurl's multi interface, pumped once a frame:
// nothing blocks a frame, and completions run on the main thread. libcurl is opened at run time, on
// a worker thread once asked to load ahead, else at the first request.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/services.h"

namespace engine {
class Log;
}

namespace platform {

class CurlLibrary;
struct CurlApi;

struct HttpClientOptions {
    /// Real milliseconds allowed for setting up a connection (name lookup, TCP, TLS).
    long connectTimeoutMs = 5000;
    /// Real milliseconds allowed for a whole request, connection included.
    long totalTimeoutMs = 10000;
    /// A response body longer than this counts as a failed request.
    std::size_t maxResponseBytes = 4096;
    /// A PEM file of certificate authorities to trust instead of the system's (for tests); empty
    /// trusts the system's. Certificates and host names are always verified.
    std::string caFile;
    /// The libcurl file to open; empty opens the system's (kCurlLibraryFile). When it cannot be
    /// opened, one log line says why and every request fails to start.
    std::string library;
};

/// Made before the engine and kept until the engine is gone: the engine pumps it each frame and
/// tells it about screen unloads up to its own destruction.
class HttpClient : public engine::FrameService {
public:
    /// Receives the response body.
    using BodyHandler = std::function<void(const std::string& body)>;

    explicit HttpClient(HttpClientOptions options = {});
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// Starts a GET of `url` (http or https only). `onSuccess` runs later, in `Pump` on the main
    /// thread, once, and only for a 2xx answer whose body fits `maxResponseBytes`; a failure calls
    /// nothing. It may reach the loaded screen, so it is dropped uncalled when that screen unloads
    /// first. False when the request could not be started; `onSuccess` is then never called.
    bool Get(const std::string& url, BodyHandler onSuccess);
    /// A GET whose handler reaches only data that outlives screens (settings, this client, copies):
    /// it goes on, and its handler runs, when the screen unloads. The handler must not reach the screen.
    bool GetBeyondTheScreen(const std::string& url, BodyHandler onSuccess);
    /// A request header: its name and value, each free of line breaks.
    using Header = std::pair<std::string, std::string>;

    /// Starts a PUT of `body` (sent as application/json) to `url`, with `extraHeaders`; its outcome is
    /// not reported. It reaches nothing of a screen, so it goes on when the screen unloads. False when
    /// not started (a header with a line break is refused).
    bool Put(const std::string& url, std::string body, const std::vector<Header>& extraHeaders = {});

    /// Opens libcurl on a worker thread now, so the first request does not wait for it; at most once.
    /// Without it the first request opens libcurl itself.
    void LoadAhead();

    /// Moves requests on without waiting and runs the completions that have arrived.
    void Pump() override;
    /// Drops every running GET without calling its handler.
    void OnScreenUnload() override;

    /// Requests started and not yet finished or dropped.
    std::size_t InFlight() const { return requests.size(); }
    /// Waits until no request is in flight or `limit` of real time has passed, running completions
    /// (and the requests they start) as they arrive. It blocks: for the end of a headless run, never
    /// from inside a frame.
    void Drain(std::chrono::milliseconds limit);

    /// Where failed requests are reported, one line each; null reports nothing. Not owned.
    void SetLog(engine::Log* target) { log = target; }

private:
    struct Request;
    struct MultiCloser {
        const CurlApi* api;  // no initialiser: GCC would not see the closer as default-constructible
        void operator()(void* multi) const;
    };

    bool Start(const char* method, const std::string& url, std::string upload, BodyHandler onSuccess,
               const std::vector<Header>& extraHeaders = {}, bool beyondTheScreen = false);
    std::unique_ptr<Request> Take(void* easy);
    void Report(const std::string& line) const;
    /// libcurl's functions, opening the library (or waiting for `LoadAhead`'s opening) the first
    /// time; null, said once in the log, when it cannot be opened.
    const CurlApi* Curl();

    HttpClientOptions options;
    engine::Log* log = nullptr;
    struct Loading;  // libcurl being opened on a thread of its own, joined when it goes
    std::unique_ptr<Loading> loading;
    std::unique_ptr<CurlLibrary> curl;  // before the handles below, so it closes after them
    const CurlApi* api = nullptr;       // curl's functions once opened
    std::unique_ptr<void, MultiCloser> multi;
    std::vector<std::unique_ptr<Request>> requests;
};

}  // namespace platform
