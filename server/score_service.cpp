// score_service.cpp: routing, the request rules and the access log on cpp-httplib. Bodies are never
// read for requests refused by path, method or rate; every answer is a few bytes.
#include "score_service.h"

#include <httplib.h>
#include <sys/socket.h>

#include <charconv>
#include <ctime>

namespace scored {

namespace {

constexpr const char* kJson = "application/json";
constexpr const char* kText = "text/plain; charset=utf-8";
constexpr std::size_t kLoggedTargetBytes = 200;
constexpr std::size_t kKeepAliveRequests = 1000;

bool IsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Requests that carry a body we did not read must not share the connection with the next request.
void Refuse(httplib::Response& response, int status, const std::string& message)
{
    response.status = status;
    response.set_header("Connection", "close");
    response.set_content(message + "\n", kText);
}

// Bodies for the refusals httplib makes itself.
const char* Reason(int status)
{
    switch (status) {
    case 400: return "bad request";
    case 404: return "not found";
    case 408: return "request timed out";
    case 413: return "body too large: a score is at most 64 bytes";
    case 414: return "address too long";
    default: return status >= 500 ? "server error" : "refused";
    }
}

std::string Timestamp()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(text + n, sizeof text - n, ".%03dZ", static_cast<int>(millis));
    return text;
}

// What a client sent is logged as printable ASCII only, so a request cannot forge log lines.
std::string Printable(std::string_view text)
{
    std::string out;
    for (char c : text.substr(0, kLoggedTargetBytes)) out += (c >= 0x21 && c <= 0x7e) ? c : '?';
    if (text.size() > kLoggedTargetBytes) out += "...";
    return out.empty() ? "-" : out;
}

}  // namespace

std::optional<std::int64_t> ParseScoreBody(std::string_view body, std::int64_t maxScore)
{
    while (!body.empty() && IsAsciiSpace(body.front())) body.remove_prefix(1);
    while (!body.empty() && IsAsciiSpace(body.back())) body.remove_suffix(1);
    if (body.empty()) return std::nullopt;
    for (char c : body)
        if (c < '0' || c > '9') return std::nullopt;  // no sign, point, exponent or quotes
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    if (ec != std::errc() || end != body.data() + body.size() || value > maxScore) return std::nullopt;
    return value;
}

ScoreService::ScoreService(ScoreStore& store, ServiceOptions opts, AccessLog accessLog)
    : store(store), options(std::move(opts)), log(std::move(accessLog)), limiter(options.putRate)
{
    secure = !options.certFile.empty() || !options.keyFile.empty();
    if (secure)
        server = std::make_unique<httplib::SSLServer>(options.certFile.c_str(), options.keyFile.c_str());
    else
        server = std::make_unique<httplib::Server>();

    const auto threads = static_cast<std::size_t>(options.threads > 0 ? options.threads : 1);
    // httplib owns the queue it is handed and deletes it when serving ends.
    server->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server->set_payload_max_length(kMaxBodyBytes);
    server->set_read_timeout(options.readTimeout);
    server->set_write_timeout(options.writeTimeout);
    server->set_keep_alive_timeout(options.keepAliveSeconds);
    server->set_keep_alive_max_count(kKeepAliveRequests);
    server->set_tcp_nodelay(true);
    // httplib's default also sets SO_REUSEPORT, which would let a second service share the port unnoticed.
    server->set_socket_options([this](socket_t socket) {
        const int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listening = socket;
    });

    server->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        return Prerouting(request, response) ? httplib::Server::HandlerResponse::Handled
                                             : httplib::Server::HandlerResponse::Unhandled;
    });
    server->Get(kDocumentPath, [this](const httplib::Request&, httplib::Response& response) { GetDocument(response); });
    server->Put(kDocumentPath, [this](const httplib::Request& request, httplib::Response& response) {
        PutDocument(request, response);
    });
    server->Get(kHealthPath,
                [](const httplib::Request&, httplib::Response& response) { response.set_content("ok\n", kText); });
    server->set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (response.body.empty()) response.set_content(std::string(Reason(response.status)) + "\n", kText);
        // A client that sent something wrong, or too slowly, gets no second request on this connection.
        response.set_header("Connection", "close");
    });
    server->set_logger(
        [this](const httplib::Request& request, const httplib::Response& response) { Record(request, response); });
}

ScoreService::~ScoreService() = default;

bool ScoreService::Valid() const { return server->is_valid(); }

std::optional<int> ScoreService::Bind(const std::string& host, int port)
{
    std::optional<int> bound;
    if (port == 0) {
        const int any = server->bind_to_any_port(host);
        if (any > 0) bound = any;
    } else if (server->bind_to_port(host, port)) {
        bound = port;
    }
    // httplib listens with a queue of 5 waiting connections; a burst of clients would overflow it and
    // wait a second for their connection to be retried, or fail. Listening again deepens the queue.
    if (bound && listening >= 0) ::listen(listening, SOMAXCONN);
    return bound;
}

bool ScoreService::Serve()
{
    if (stopRequested) return true;
    return server->listen_after_bind();
}

void ScoreService::Stop()
{
    stopRequested = true;
    server->stop();
}

bool ScoreService::Running() const { return server->is_running(); }

bool ScoreService::Prerouting(const httplib::Request& request, httplib::Response& response)
{
    const bool read = request.method == "GET" || request.method == "HEAD";
    if (request.path == kDocumentPath) {
        if (read) return false;
        if (request.method != "PUT") {
            response.set_header("Allow", "GET, HEAD, PUT");
            Refuse(response, 405, "only GET and PUT");
            return true;
        }
        if (!limiter.Allow(request.remote_addr)) {
            response.set_header("Retry-After", "60");
            Refuse(response, 429, "too many writes from this address; try again in a minute");
            return true;
        }
        return false;
    }
    if (request.path == kHealthPath) {
        if (read) return false;
        response.set_header("Allow", "GET, HEAD");
        Refuse(response, 405, "only GET");
        return true;
    }
    Refuse(response, 404, "not found");
    return true;
}

void ScoreService::GetDocument(httplib::Response& response)
{
    try {
        response.set_content(std::to_string(store.Read()), kJson);
    } catch (const StoreError& e) {
        if (log) log(std::string("store error: ") + e.what());
        response.status = 503;
        response.set_content("the store is unavailable\n", kText);
    }
}

void ScoreService::PutDocument(const httplib::Request& request, httplib::Response& response)
{
    const auto value = ParseScoreBody(request.body, options.maxScore);
    if (!value) {
        response.status = 400;
        response.set_content("the body must be a decimal integer from 0 to " + std::to_string(options.maxScore) + "\n",
                             kText);
        return;
    }
    try {
        response.set_content(std::to_string(store.Raise(*value)), kJson);
    } catch (const StoreError& e) {
        if (log) log(std::string("store error: ") + e.what());
        response.status = 503;
        response.set_content("the store is unavailable\n", kText);
    }
}

void ScoreService::Record(const httplib::Request& request, const httplib::Response& response)
{
    if (!log) return;
    log(Timestamp() + ' ' + Printable(request.remote_addr) + ' ' + Printable(request.method) + ' ' +
        Printable(request.target.empty() ? request.path : request.target) + ' ' + std::to_string(response.status) +
        ' ' + std::to_string(response.body.size()));
}

}  // namespace scored
