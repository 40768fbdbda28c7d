// score_service.cpp: routing, the request rules and the access log on libmicrohttpd. Bodies are never
// read for requests refused by header, path, method or rate; every answer is a few bytes, and no
// request holds more than its connection's small memory pool.
#include "score_service.h"

#include <microhttpd.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include "cross_origin.h"
#include "http_rules.h"
#include "static_site.h"

namespace scored {

struct ScoreService::Exchange {
    std::string address;  // printable client address
    std::string rateKey;  // what the rate limit counts
    std::string method;
    std::string path;
    std::string target;            // as sent, before decoding: what the log shows
    const char* rawUri = nullptr;  // the target in the library's buffer, while the head is read
    bool started = false;
    std::string body;
    std::string origin;     // Access-Control-Allow-Origin for the page that asked, or empty
    bool tooLarge = false;  // the body went past the cap; the rest is dropped as it comes
    // Set by Answer. Once true, OnRequest swallows whatever else arrives for this request, so it
    // is not answered twice.
    bool answered = false;
    // A raise under --verify waits, suspended, for its check; the check's thread fills these, then
    // sets `checked` and resumes the connection.
    bool checking = false;
    std::int64_t raise = 0;
    // 0 accepts the raise; any other value is sent as the HTTP status, with checkReason as the
    // text.
    int checkStatus = 0;
    std::string checkReason;
    std::atomic<bool> checked{false};
};

namespace {

constexpr const char* kJson = "application/json";
constexpr const char* kText = "text/plain; charset=utf-8";
constexpr std::size_t kLoggedTargetBytes = 200;

bool IsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string Timestamp()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Taken from the same clock reading as the seconds, so the two parts agree. The remainder is
    // padded to three digits, so 7 ms prints as ".007Z".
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
    // The range starts at 0x21, so a space becomes '?' too and a log line keeps its
    // space-separated fields. Bytes above 0x7e are replaced whether char is signed or not.
    for (char c : text.substr(0, kLoggedTargetBytes)) out += (c >= 0x21 && c <= 0x7e) ? c : '?';
    if (text.size() > kLoggedTargetBytes) out += "...";
    return out.empty() ? "-" : out;
}

std::optional<std::string> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The header as the rules see it: how many fields, the longest field line, the Content-Length fields.
struct HeaderSummary {
    std::size_t fields = 0;
    std::size_t longestLine = 0;
    int contentLengths = 0;
    std::string contentLength;
    bool chunked = false;
};

MHD_Result Summarise(void* cls, MHD_ValueKind, const char* name, const char* value)
{
    auto& summary = *static_cast<HeaderSummary*>(cls);
    ++summary.fields;
    // The 2 stands for the colon and space between name and value, so "Host: abc" counts as 4 + 2
    // + 3 = 9. A field without a value counts as an empty one.
    const std::size_t line = std::strlen(name) + 2 + (value ? std::strlen(value) : 0);
    summary.longestLine = std::max(summary.longestLine, line);
    if (strcasecmp(name, MHD_HTTP_HEADER_CONTENT_LENGTH) == 0) {
        // Only the last value is kept, which is enough because Start refuses a request with more
        // than one before it looks at the value.
        ++summary.contentLengths;
        summary.contentLength = value ? value : "";
    }
    if (strcasecmp(name, MHD_HTTP_HEADER_TRANSFER_ENCODING) == 0) summary.chunked = true;
    // MHD_YES keeps the iteration going; stopping early would leave the counts short.
    return MHD_YES;
}

// The daemon takes one timeout per connection in whole seconds, so the strictest of the three
// limits stands for them all.
unsigned TimeoutSeconds(const ServiceOptions& options)
{
    const auto shortest = std::min({options.readTimeout, options.writeTimeout,
                                    std::chrono::milliseconds(std::chrono::seconds(options.keepAliveSeconds))});
    // Rounds up: 1500 ms gives (1500 + 999) / 1000 = 2 s, and 5000 ms stays 5 s. The floor of 1
    // below matters because the library reads a timeout of 0 as no timeout at all.
    const auto seconds = (shortest.count() + 999) / 1000;
    return static_cast<unsigned>(std::max<long long>(1, seconds));
}

}  // namespace

// Trims, checks every character, then converts: " 42\n" gives 42 and "007" gives 7, while "-1", "4
// 2" and "1e3" give nothing.
std::optional<std::int64_t> ParseScoreBody(std::string_view body, std::int64_t maxScore)
{
    while (!body.empty() && IsAsciiSpace(body.front())) body.remove_prefix(1);
    while (!body.empty() && IsAsciiSpace(body.back())) body.remove_suffix(1);
    if (body.empty()) return std::nullopt;
    for (char c : body)
        if (c < '0' || c > '9') return std::nullopt;  // no sign, point, exponent or quotes
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    // A digit string too long for 64 bits comes back as an error in ec, so it is refused rather
    // than wrapped. A value equal to maxScore passes.
    if (ec != std::errc() || end != body.data() + body.size() || value > maxScore) return std::nullopt;
    return value;
}

// The limiter is built from the options member, not from opts, which has been moved from by then.
// This relies on options being declared before limiter in the class.
ScoreService::ScoreService(ScoreStore& store, ServiceOptions opts, AccessLog accessLog)
    : store(store), options(std::move(opts)), log(std::move(accessLog)), limiter(options.putRate)
{
    // Naming just one of the two files already asks for HTTPS. The other then cannot be read and
    // valid turns false, so Serve refuses instead of falling back to plain HTTP.
    secure = !options.certFile.empty() || !options.keyFile.empty();
    if (secure) {
        auto cert = ReadFile(options.certFile);
        auto pem = ReadFile(options.keyFile);
        // Looks only for a PEM marker and does not parse the text. A damaged certificate can pass
        // here and show up later, when the daemon fails to start.
        valid = cert && pem && cert->find("-----BEGIN") != std::string::npos &&
                pem->find("-----BEGIN") != std::string::npos;
        if (valid) {
            certificate = std::move(*cert);
            key = std::move(*pem);
        }
    }
}

ScoreService::~ScoreService()
{
    // Closes a socket that was bound but never served. After a successful start listening is -1,
    // so the daemon's socket is not closed twice.
    if (listening >= 0) close(listening);
}

bool ScoreService::Valid() const { return valid; }

std::optional<int> ScoreService::Bind(const std::string& host, int port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // The host must be a numeric address: a name such as "localhost" is refused without a DNS
    // lookup.
    hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) return std::nullopt;
    const int fd = socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const int yes = 1, no = 0;
    bool ok = fd >= 0 && setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) == 0;
    // "::" serves IPv4 clients too; no SO_REUSEPORT, so a second service cannot share the port unnoticed.
    if (ok && found->ai_family == AF_INET6) setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &no, sizeof no);
    // The && chain stops at the first failure, and the shared exit below closes the descriptor if
    // one was opened.
    ok = ok && bind(fd, found->ai_addr, found->ai_addrlen) == 0 && listen(fd, SOMAXCONN) == 0;
    ipv6 = found->ai_family == AF_INET6;
    freeaddrinfo(found);
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    // The socket is asked for its address because with port 0 the system picks the port, and the
    // caller needs the real number.
    if (!ok || getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
        if (fd >= 0) close(fd);
        return std::nullopt;
    }
    // An earlier socket is given up only once the new one is listening, so a failed call leaves it
    // open.
    if (listening >= 0) close(listening);
    listening = fd;
    const auto* address = reinterpret_cast<const sockaddr*>(&bound);
    return ntohs(address->sa_family == AF_INET6 ? reinterpret_cast<const sockaddr_in6*>(address)->sin6_port
                                                : reinterpret_cast<const sockaddr_in*>(address)->sin_port);
}

struct ScoreService::Callbacks {
    static MHD_Result Handle(void* self, MHD_Connection* connection, const char* url, const char* method,
                             const char* version, const char* upload, std::size_t* uploadSize, void** state)
    {
        return static_cast<ScoreService*>(self)->OnRequest(connection, url, method, version, upload, uploadSize, state)
                   ? MHD_YES
                   : MHD_NO;
    }
    // Called with the target before the library decodes it in place: the only view of it as sent.
    static void* SeeTarget(void*, const char* uri, MHD_Connection*)
    {
        auto exchange = std::make_unique<Exchange>();
        exchange->rawUri = uri;
        exchange->target = uri;
        return exchange.release();  // deleted when the request completes
    }
    static void Completed(void*, MHD_Connection*, void** state, MHD_RequestTerminationCode)
    {
        delete static_cast<Exchange*>(*state);
        *state = nullptr;
    }
};

bool ScoreService::Serve()
{
    std::unique_lock lock(mutex);
    if (stopRequested) return true;
    if (listening < 0 || !valid) return false;
    unsigned flags = MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_TURBO | MHD_ALLOW_SUSPEND_RESUME;
    if (ipv6) flags |= MHD_USE_IPv6;
    if (secure) flags |= MHD_USE_TLS;
    const unsigned threads = static_cast<unsigned>(std::max(1, options.threads));
    MHD_OptionItem items[] = {
        {MHD_OPTION_LISTEN_SOCKET, listening, nullptr},
        {MHD_OPTION_THREAD_POOL_SIZE, threads, nullptr},
        {MHD_OPTION_CONNECTION_LIMIT, std::max(1, options.maxConnections), nullptr},
        {MHD_OPTION_PER_IP_CONNECTION_LIMIT, std::max(1, options.maxConnectionsPerAddress), nullptr},
        {MHD_OPTION_CONNECTION_TIMEOUT, TimeoutSeconds(options), nullptr},
        {MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<intptr_t>(kConnectionMemoryBytes), nullptr},
        {MHD_OPTION_NOTIFY_COMPLETED, reinterpret_cast<intptr_t>(&Callbacks::Completed), this},
        {MHD_OPTION_URI_LOG_CALLBACK, reinterpret_cast<intptr_t>(&Callbacks::SeeTarget), this},
        {secure ? MHD_OPTION_HTTPS_MEM_CERT : MHD_OPTION_END, 0, const_cast<char*>(certificate.c_str())},
        {MHD_OPTION_HTTPS_MEM_KEY, 0, const_cast<char*>(key.c_str())},
        {MHD_OPTION_END, 0, nullptr},
    };
    MHD_Daemon* daemon =
        MHD_start_daemon(flags, 0, nullptr, nullptr, &Callbacks::Handle, this, MHD_OPTION_ARRAY, items, MHD_OPTION_END);
    if (!daemon) return false;
    listening = -1;  // the daemon closes it when it stops
    running = true;
    stopped.wait(lock, [this] { return stopRequested; });
    // A suspended raise must be resumed before the daemon goes: the waiting ones are refused at once,
    // the playing ones end within their limit.
    if (options.verify) {
        lock.unlock();
        options.verify->Cancel();
        lock.lock();
    }
    checksDone.wait_for(lock, std::chrono::seconds(3), [this] { return checksInFlight == 0; });
    lock.unlock();
    MHD_stop_daemon(daemon);  // closes every connection, however slow its client
    running = false;
    return true;
}

void ScoreService::Stop()
{
    {
        // The flag changes under the mutex so that it cannot slip between Serve's test of it and
        // its going to sleep, which would lose the wakeup.
        std::lock_guard lock(mutex);
        stopRequested = true;
    }
    stopped.notify_all();
}

bool ScoreService::OnRequest(MHD_Connection* connection, const char* url, const char* method, const char* version,
                             const char* upload, std::size_t* uploadSize, void** state)
{
    auto* exchange = static_cast<Exchange*>(*state);
    if (!exchange || !exchange->started) {
        if (!exchange) {
            auto owned = std::make_unique<Exchange>();
            owned->target = url;
            exchange = owned.get();
            *state = owned.release();  // deleted when the request completes
        }
        exchange->started = true;
        exchange->method = method;
        exchange->path = url;
        const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
        const sockaddr* address = info ? info->client_addr : nullptr;
        exchange->address = ClientAddressText(address);
        exchange->rateKey = RateKey(address);
        const auto refusal =
            CheckRequestHead(ReadRequestHead(connection, method, version, exchange->rawUri, exchange->target));
        exchange->rawUri = nullptr;  // the library reuses its buffer from here on
        if (refusal) return Answer(connection, *exchange, refusal->status, refusal->reason + "\n", kText, true);
        Start(connection, url, method, *exchange);
        return true;
    }
    if (exchange->answered) {
        *uploadSize = 0;  // the rest of a refused body is dropped; the connection closes after the answer
        return true;
    }
    if (*uploadSize > 0) {
        // A chunked body has no length to refuse up front, and the library answers only once the body
        // has ended: past the cap its bytes are counted out and dropped, never kept.
        if (exchange->tooLarge || exchange->body.size() + *uploadSize > kMaxBodyBytes)
            exchange->tooLarge = true;
        else
            exchange->body.append(upload, *uploadSize);
        *uploadSize = 0;
        return true;
    }
    if (exchange->tooLarge)
        return Answer(connection, *exchange, 413, "body too large: a score is at most 64 bytes\n", kText, true);
    Finish(connection, *exchange);
    return true;
}

bool ScoreService::Start(MHD_Connection* connection, std::string_view path, std::string_view method, Exchange& exchange)
{
    HeaderSummary header;
    MHD_get_connection_values(connection, MHD_HEADER_KIND, &Summarise, &header);
    if (header.fields > kMaxHeaderFields || header.longestLine > kMaxHeaderLineBytes) {
        Answer(connection, exchange, 431, "too many or too long header fields\n", kText, true);
        return true;
    }
    // Two lengths leave it open where this request ends and the next begins: refuse, never pick one.
    if (header.contentLengths > 1 || (header.contentLengths == 1 && header.chunked)) {
        Answer(connection, exchange, 400, "bad request: more than one body length\n", kText, true);
        return true;
    }
    const char* origin = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "Origin");
    exchange.origin = AllowedOrigin(options.allowedOrigins, origin ? origin : "");
    if (method == "OPTIONS" &&
        MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "Access-Control-Request-Method")) {
        if (!exchange.origin.empty()) return false;  // answered once the request has ended, keeping the connection
        Answer(connection, exchange, 403, "this origin may not call the service\n", kText, true);
        return true;
    }
    const bool read = method == "GET" || method == "HEAD";
    if (path == kDocumentPath) {
        if (read) return false;  // answered once the request has ended, so the connection stays open
        if (method != "PUT") {
            Answer(connection, exchange, 405, "only GET and PUT\n", kText, true, MHD_HTTP_HEADER_ALLOW,
                   "GET, HEAD, PUT");
            return true;
        }
        if (!limiter.Allow(exchange.rateKey)) {
            Answer(connection, exchange, 429, "too many writes from this address; try again in a minute\n", kText, true,
                   MHD_HTTP_HEADER_RETRY_AFTER, "60");
            return true;
        }
        std::uint64_t length = 0;
        const auto& text = header.contentLength;
        if (header.contentLengths == 1 &&
            (std::from_chars(text.data(), text.data() + text.size(), length).ec != std::errc() ||
             length > kMaxBodyBytes)) {
            Answer(connection, exchange, 413, "body too large: a score is at most 64 bytes\n", kText, true);
            return true;
        }
        return false;  // the body follows
    }
    if (path == kHealthPath) {
        if (read) return false;
        Answer(connection, exchange, 405, "only GET\n", kText, true, MHD_HTTP_HEADER_ALLOW, "GET, HEAD");
        return true;
    }
    if (options.site && read) return false;  // answered from the site once the request has ended
    // Answering before the body is read makes the library drop the body and close the connection.
    if (options.site && options.site->Has(path))
        Answer(connection, exchange, 405, "only GET\n", kText, true, MHD_HTTP_HEADER_ALLOW, "GET, HEAD");
    else
        Answer(connection, exchange, 404, "not found\n", kText, true);
    return true;
}

void ScoreService::Finish(MHD_Connection* connection, Exchange& exchange)
{
    if (AnswerPreflight(connection, exchange)) return;
    if (options.site && exchange.path != kHealthPath && exchange.path != kDocumentPath) {
        AnswerSite(connection, exchange);
        return;
    }
    if (exchange.path == kHealthPath) {
        Answer(connection, exchange, 200, "ok\n", kText);
        return;
    }
    if (exchange.method != "PUT") {
        try {
            Answer(connection, exchange, 200, std::to_string(store.Read()), kJson);
        } catch (const StoreError& e) {
            if (log) log(std::string("store error: ") + e.what());
            Answer(connection, exchange, 503, "the store is unavailable\n", kText);
        }
        return;
    }
    FinishPut(connection, exchange);
}

void ScoreService::FinishPut(MHD_Connection* connection, Exchange& exchange)
{
    // After a check the library calls again for the same request. The body was parsed the first
    // time, so this branch goes on from the saved raise.
    if (exchange.checking) {
        // The acquire load pairs with the release store in the callback: once checked reads true,
        // checkStatus and checkReason are fully visible to this thread.
        if (!exchange.checked.load(std::memory_order_acquire)) return;  // called again before the check ended
        exchange.checking = false;
        if (exchange.checkStatus != 0) {
            Answer(connection, exchange, static_cast<unsigned>(exchange.checkStatus), exchange.checkReason + "\n", kText);
            return;
        }
        RaiseAndAnswer(connection, exchange, exchange.raise);
        return;
    }
    const auto value = ParseScoreBody(exchange.body, options.maxScore);
    if (!value) {
        Answer(connection, exchange, 400,
               "the body must be a decimal integer from 0 to " + std::to_string(options.maxScore) + "\n", kText);
        return;
    }
    if (options.verify && StartCheck(connection, exchange, *value)) return;
    RaiseAndAnswer(connection, exchange, *value);
}

// Returning true means the request is taken care of, either suspended or already answered; on
// false the caller must raise and answer itself.
bool ScoreService::StartCheck(MHD_Connection* connection, Exchange& exchange, std::int64_t value)
{
    try {
        // With 500 stored, a PUT of 400 skips the check and is answered with 500, the value that
        // stands.
        if (value <= store.Read()) return false;  // raises nothing: no proof needed
    } catch (const StoreError&) {
        return false;  // the raise itself will say the store is unavailable
    }
    {
        // Testing stopRequested and counting the check happen under one lock, so a check is either
        // refused or already counted when Serve starts waiting for checksInFlight to reach 0.
        std::lock_guard lock(mutex);
        if (stopRequested) {
            Answer(connection, exchange, 503, "the service is stopping\n", kText);
            return true;
        }
        ++checksInFlight;
    }
    const char* header = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, kReplayHeader);
    exchange.checking = true;
    exchange.raise = value;
    // Must come before Check, as do the two assignments above: the callback may run at once, even
    // before Check returns, and a resume has to follow its suspend.
    MHD_suspend_connection(connection);
    options.verify->Check(header ? header : "", static_cast<std::int32_t>(value),
                          [this, connection, &exchange](int status, const std::string& reason) {
                              exchange.checkStatus = status;
                              exchange.checkReason = reason;
                              exchange.checked.store(true, std::memory_order_release);
                              // From here the event thread may answer the request and free the
                              // Exchange, so the callback touches only the service afterwards.
                              MHD_resume_connection(connection);
                              // The count drops only after the resume. Serve can therefore not see
                              // 0 and stop the daemon while a counted connection is still
                              // suspended.
                              std::lock_guard lock(mutex);
                              --checksInFlight;
                              checksDone.notify_all();
                          });
    return true;
}

void ScoreService::RaiseAndAnswer(MHD_Connection* connection, Exchange& exchange, std::int64_t value)
{
    try {
        // Sends what Raise returns rather than the value asked for, so a client that lost to a
        // higher concurrent raise learns the real best.
        Answer(connection, exchange, 200, std::to_string(store.Raise(value)), kJson);
    } catch (const StoreError& e) {
        if (log) log(std::string("store error: ") + e.what());
        Answer(connection, exchange, 503, "the store is unavailable\n", kText);
    }
}

bool ScoreService::Answer(MHD_Connection* connection, Exchange& exchange, unsigned status, const std::string& body,
                          const char* type, bool close, const char* extraName, const char* extraValue)
{
    exchange.answered = true;
    MHD_Response* response =
        MHD_create_response_from_buffer(body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
    if (!response) return false;
    AddCommonHeaders(response, exchange);
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, type);
    // A request whose body we did not read must not share the connection with the next request.
    if (close) MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
    if (extraName) MHD_add_response_header(response, extraName, extraValue);
    const MHD_Result queued = MHD_queue_response(connection, status, response);
    MHD_destroy_response(response);
    LogAnswer(exchange, status, body.size());
    return queued == MHD_YES;
}

void ScoreService::LogAnswer(const Exchange& exchange, unsigned status, std::size_t bytes)
{
    if (log)
        log(Timestamp() + ' ' + Printable(exchange.address) + ' ' + Printable(exchange.method) + ' ' +
            Printable(exchange.target) + ' ' + std::to_string(status) + ' ' + std::to_string(bytes));
}

void ScoreService::AddCommonHeaders(MHD_Response* response, const Exchange& exchange) const
{
    MHD_add_response_header(response, MHD_HTTP_HEADER_SERVER, "ropeguard-scored");
    if (exchange.origin.empty()) return;
    MHD_add_response_header(response, MHD_HTTP_HEADER_ACCESS_CONTROL_ALLOW_ORIGIN, exchange.origin.c_str());
    if (exchange.origin != "*") MHD_add_response_header(response, MHD_HTTP_HEADER_VARY, "Origin");
}

bool ScoreService::AnswerPreflight(MHD_Connection* connection, Exchange& exchange)
{
    if (exchange.method != "OPTIONS" || exchange.origin.empty()) return false;
    exchange.answered = true;
    MHD_Response* response = MHD_create_response_from_buffer(0, nullptr, MHD_RESPMEM_PERSISTENT);
    if (!response) return true;
    AddCommonHeaders(response, exchange);
    MHD_add_response_header(response, "Access-Control-Allow-Methods",
                            exchange.path == kDocumentPath ? "GET, HEAD, PUT" : "GET, HEAD");
    MHD_add_response_header(response, "Access-Control-Allow-Headers", kCrossOriginHeaders);
    MHD_add_response_header(response, "Access-Control-Max-Age", kCrossOriginMaxAge);
    MHD_queue_response(connection, 204, response);
    MHD_destroy_response(response);
    LogAnswer(exchange, 204, 0);
    return true;
}

void ScoreService::AnswerSite(MHD_Connection* connection, Exchange& exchange)
{
    auto field = [connection](const char* name) {
        const char* value = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name);
        return std::string_view(value ? value : "");
    };
    const SiteAnswer site = options.site->Answer(
        {exchange.path, field(MHD_HTTP_HEADER_ACCEPT_ENCODING), field(MHD_HTTP_HEADER_IF_NONE_MATCH)});
    exchange.answered = true;
    // The site outlives the service, so its bytes go out as they are, never copied.
    MHD_Response* response =
        MHD_create_response_from_buffer(site.body.size(), const_cast<char*>(site.body.data()), MHD_RESPMEM_PERSISTENT);
    if (!response) return;
    for (const auto& [name, value] : site.headers) MHD_add_response_header(response, name, value.c_str());
    AddCommonHeaders(response, exchange);
    MHD_queue_response(connection, site.status, response);
    MHD_destroy_response(response);
    LogAnswer(exchange, site.status, site.body.size());
}

}  // namespace scored
