// http_client_fetch.cpp: platform::HttpClient in the browser, on its fetch: a request runs in the page's
// JavaScript while frames go on, and Pump, on the main thread, collects the ones that have ended. The
// same requests, limits, log lines and handler rules as the libcurl client on the desktop.
#include <emscripten.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/http_client.h"

namespace {

// The JavaScript inside EM_JS is not C++: clang-format would turn its !== into != =.
// clang-format off
// Starts a fetch; its number, or 0 when `url` is not a well-formed http or https address.
// `headers` holds "name: value" lines. The answer's body is read up to `cap` bytes and no further.
EM_JS(int, FetchStart, (const char* method, const char* url, const char* body, int bodyLength, const char* headers,
                        int timeoutMs, int cap), {
    var table = Module.ropeguardFetches || (Module.ropeguardFetches = {next: 1, requests: {}});
    var address = UTF8ToString(url);
    try {
        var parsed = new URL(address);
        if (parsed.protocol !== 'http:' && parsed.protocol !== 'https:') return 0;
    } catch (error) {
        return 0;
    }
    var id = table.next++;
    var entry = {done: false, status: 0, body: null, error: "", tooLong: false, controller: null};
    table.requests[id] = entry;
    var finish = function() { entry.done = true; };
    if (typeof fetch !== 'function' || typeof AbortController !== 'function') {
        entry.error = 'this runtime has no fetch';
        finish();
        return id;
    }
    var init = {method: UTF8ToString(method), headers: {}, cache: 'no-store', redirect: 'error'};
    UTF8ToString(headers).split('\n').forEach(function(line) {
        var colon = line.indexOf(':');
        if (colon > 0) init.headers[line.slice(0, colon)] = line.slice(colon + 1).trim();
    });
    if (bodyLength > 0) init.body = UTF8ToString(body, bodyLength);
    entry.controller = new AbortController();
    init.signal = entry.controller.signal;
    var timedOut = false;
    var timer = setTimeout(function() { timedOut = true; entry.controller.abort(); }, timeoutMs);
    fetch(address, init)
        .then(function(response) {
            entry.status = response.status;
            var reader = response.body ? response.body.getReader() : null;
            var parts = [];
            var length = 0;
            var next = function() {
                if (!reader) return null;
                return reader.read().then(function(part) {
                    if (part.done) return null;
                    length += part.value.length;
                    if (length > cap) {
                        entry.tooLong = true;
                        entry.controller.abort();
                        return null;
                    }
                    parts.push(part.value);
                    return next();
                });
            };
            return Promise.resolve(next()).then(function() {
                var whole = new Uint8Array(entry.tooLong ? 0 : length);
                var at = 0;
                parts.forEach(function(part) { whole.set(part, at); at += part.length; });
                entry.body = whole;
            });
        })
        .catch(function(error) {
            if (!entry.tooLong) entry.error = timedOut ? 'timed out after ' + timeoutMs + ' ms' : String(error && error.message || error);
        })
        .finally(function() {
            clearTimeout(timer);
            finish();
        });
    return id;
});

// -1 while the fetch runs; then 0 when it failed (FetchError says why), -2 when its answer was too
// long, else the answer's HTTP status.
EM_JS(int, FetchState, (int id), {
    var entry = Module.ropeguardFetches.requests[id];
    if (!entry || !entry.done) return -1;
    if (entry.tooLong) return -2;
    return entry.error ? 0 : entry.status;
});

EM_JS(int, FetchBodyLength, (int id), {
    var entry = Module.ropeguardFetches.requests[id];
    return entry && entry.body ? entry.body.length : 0;
});

EM_JS(void, FetchCopyBody, (int id, char* target), {
    var entry = Module.ropeguardFetches.requests[id];
    if (entry && entry.body) HEAPU8.set(entry.body, target);
});

EM_JS(int, FetchErrorLength, (int id), {
    var entry = Module.ropeguardFetches.requests[id];
    return entry ? lengthBytesUTF8(entry.error) : 0;
});

EM_JS(void, FetchCopyError, (int id, char* target, int size), {
    var entry = Module.ropeguardFetches.requests[id];
    if (entry) stringToUTF8(entry.error, target, size);
});

// Forgets a fetch, stopping it when it still runs.
EM_JS(void, FetchDrop, (int id), {
    var entry = Module.ropeguardFetches.requests[id];
    if (entry && !entry.done && entry.controller) entry.controller.abort();
    delete Module.ropeguardFetches.requests[id];
});

// clang-format on

std::string BodyOf(int id)
{
    std::string body(static_cast<std::size_t>(FetchBodyLength(id)), '\0');
    if (!body.empty()) FetchCopyBody(id, body.data());
    return body;
}

std::string ErrorOf(int id)
{
    std::string text(static_cast<std::size_t>(FetchErrorLength(id)) + 1, '\0');
    FetchCopyError(id, text.data(), static_cast<int>(text.size()));
    text.pop_back();
    return text.empty() ? "no reason given" : text;
}

}  // namespace

namespace platform {

class CurlLibrary {};  // no libcurl in the browser: the client's slot for it stays empty

struct HttpClient::Request {
    int id = 0;
    const char* method = "GET";
    std::string url;
    BodyHandler onSuccess;
    bool beyondTheScreen = false;  // its handler reaches nothing of the screen: an unload keeps it
    ~Request()
    {
        if (id) FetchDrop(id);
    }
};

// Nothing of libcurl's here: the multi handle stays empty.
void HttpClient::MultiCloser::operator()(void*) const {}

struct HttpClient::Loading {};

HttpClient::HttpClient(HttpClientOptions opts) : options(std::move(opts)) {}

HttpClient::~HttpClient() = default;

void HttpClient::LoadAhead() {}  // the browser's fetch is always there

bool HttpClient::Start(const char* method, const std::string& url, std::string upload, BodyHandler onSuccess,
                       const std::vector<Header>& extraHeaders, bool beyondTheScreen)
{
    std::string headers = "Accept: application/json\n";
    if (!onSuccess) headers += "Content-Type: application/json\n";
    for (const auto& [name, value] : extraHeaders) {
        if ((name + value).find_first_of("\r\n") != std::string::npos || name.find(':') != std::string::npos) {
            Report(std::string("HTTP ") + method + " " + url + " not started: a header holds a line break");
            return false;
        }
        headers += name + ": " + value + "\n";
    }
    // The whole request, connection included, within the total time allowed.
    const int id = FetchStart(method, url.c_str(), upload.data(), static_cast<int>(upload.size()), headers.c_str(),
                              static_cast<int>(options.totalTimeoutMs), static_cast<int>(options.maxResponseBytes));
    if (id == 0) {
        Report(std::string("HTTP ") + method + " " + url + " not started: not an http or https address");
        return false;
    }
    auto request = std::make_unique<Request>();
    request->id = id;
    request->method = method;
    request->url = url;
    request->onSuccess = std::move(onSuccess);
    request->beyondTheScreen = beyondTheScreen;
    requests.push_back(std::move(request));
    return true;
}

void HttpClient::Pump()
{
    std::vector<std::unique_ptr<Request>> succeeded;
    std::vector<std::unique_ptr<Request>> ended;
    std::erase_if(requests, [&](std::unique_ptr<Request>& request) {
        const int state = FetchState(request->id);
        if (state == -1) return false;
        const std::string what = std::string("HTTP ") + request->method + " " + request->url;
        if (state == -2)
            Report(what + " failed: the answer is longer than " + std::to_string(options.maxResponseBytes) + " bytes");
        else if (state == 0)
            Report(what + " failed: " + ErrorOf(request->id));
        else if (state < 200 || state > 299)
            Report(what + " answered " + std::to_string(state));
        else if (request->onSuccess) {
            succeeded.push_back(std::move(request));
            return true;
        }
        ended.push_back(std::move(request));
        return true;
    });
    // Handlers run after the bookkeeping, so one that starts a request changes nothing above.
    for (auto& request : succeeded) request->onSuccess(BodyOf(request->id));
}

void HttpClient::OnScreenUnload()
{
    std::erase_if(requests, [](const std::unique_ptr<Request>& request) {
        return request->onSuccess && !request->beyondTheScreen;
    });
}

void HttpClient::Drain(std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    Pump();
    while (!requests.empty() && std::chrono::steady_clock::now() < end) {
        emscripten_sleep(10);  // the page's fetches move on only while the game waits
        Pump();
    }
}

}  // namespace platform
