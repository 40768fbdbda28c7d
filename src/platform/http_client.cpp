// http_client.cpp: one easy handle per request on a shared multi handle; Pump calls
// curl_multi_perform, which never waits, and collects finished transfers.
#include "platform/http_client.h"

#include <algorithm>
#include <system_error>
#include <thread>

#include "platform/curl_library.h"

namespace platform {

namespace {

constexpr const char* kProtocols = "http,https";
constexpr const char* kUserAgent = "ropeguard/0.1";
// The longest single wait in `Drain`, which pumps again after each one; activity on a transfer
// ends the wait earlier.
constexpr auto kDrainPoll = std::chrono::milliseconds(100);

// The closers carry the function table because libcurl's functions are only known once the library
// is opened at run time. A `unique_ptr` never calls its deleter for a null pointer, so a null
// `api` beside an empty handle is never followed.
struct EasyCloser {
    const CurlApi* api = nullptr;
    void operator()(CURL* easy) const { api->EasyCleanup(easy); }
};
struct HeaderCloser {
    const CurlApi* api = nullptr;
    void operator()(curl_slist* list) const { api->SlistFreeAll(list); }
};
struct UrlCloser {
    const CurlApi* api = nullptr;
    void operator()(CURLU* url) const { api->UrlCleanup(url); }
};

// Only well-formed http and https addresses are started; anything else fails at once.
bool IsWebAddress(const CurlApi& api, const std::string& url)
{
    // With no flags set the parser guesses no scheme, so "example.com/x" already fails here.
    std::unique_ptr<CURLU, UrlCloser> parsed(api.Url(), UrlCloser{&api});
    if (!parsed || api.UrlSet(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return false;
    char* scheme = nullptr;
    if (api.UrlGet(parsed.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) return false;
    // The text from `UrlGet` belongs to the caller and must go back through libcurl's own free, so
    // it is copied first.
    const std::string name = scheme;
    api.Free(scheme);
    return name == "http" || name == "https";
}

std::unique_ptr<CurlLibrary> OpenCurl(const std::string& file)
{
    return std::make_unique<CurlLibrary>(file.empty() ? kCurlLibraryFile : file);
}

}  // namespace

// libcurl holds raw pointers into this object (the upload, the error buffer, the object itself for
// `Write`), so a request lives behind a `unique_ptr` and keeps its address when the `requests`
// vector grows or it moves to another owner.
struct HttpClient::Request {
    std::unique_ptr<curl_slist, HeaderCloser> headers;
    // Only the pointer is kept, so it must outlive the request; `Get` and `Put` pass string
    // literals.
    const char* method = "GET";
    std::string url;
    std::string upload;  // libcurl reads the PUT body from here while the transfer runs
    std::string body;
    std::size_t cap = 0;
    bool tooLong = false;
    BodyHandler onSuccess;
    bool beyondTheScreen = false;  // its handler reaches nothing of the screen: an unload keeps it
    char error[CURL_ERROR_SIZE] = {};
    std::unique_ptr<CURL, EasyCloser> easy;  // last, so it goes first: nothing above outlives its use

    // libcurl calls this for each piece of the body as it arrives. Returning a count other than
    // the one given makes libcurl abort the transfer.
    static std::size_t Write(char* data, std::size_t size, std::size_t count, void* self)
    {
        auto& request = *static_cast<Request*>(self);
        const std::size_t bytes = size * count;
        // A body of exactly `cap` bytes passes: with a cap of 4096 and 4000 held, a piece of 96 is
        // kept and one of 97 is refused.
        if (request.body.size() + bytes > request.cap) {
            request.tooLong = true;
            return 0;  // ends the transfer as failed
        }
        request.body.append(data, bytes);
        return bytes;
    }
};

void HttpClient::MultiCloser::operator()(void* handle) const { api->MultiCleanup(static_cast<CURLM*>(handle)); }

// The worker thread writes `library` without a lock; the main thread may read it only after
// joining. The thread holds this object's address, hence no copies.
struct HttpClient::Loading {
    explicit Loading(std::string file) : file(std::move(file)) {}
    Loading(const Loading&) = delete;
    Loading& operator=(const Loading&) = delete;
    ~Loading()
    {
        if (thread.joinable()) thread.join();
    }

    void Run() { library = OpenCurl(file); }

    std::string file;
    std::unique_ptr<CurlLibrary> library;
    std::thread thread;
};

HttpClient::HttpClient(HttpClientOptions opts) : options(std::move(opts)) {}

// Each easy handle leaves the multi handle before it is cleaned up, and the multi handle goes
// last. Handlers of requests still running are not called.
HttpClient::~HttpClient()
{
    for (auto& request : requests) api->MultiRemoveHandle(multi.get(), request->easy.get());
    requests.clear();
    multi.reset();
}

void HttpClient::LoadAhead()
{
    if (curl || loading) return;
    loading = std::make_unique<Loading>(options.library);
    try {
        loading->thread = std::thread(&Loading::Run, loading.get());
    } catch (const std::system_error&) {
        // `loading` now holds the opened library and a thread that was never started, which is why
        // `Curl` checks `joinable` before joining.
        loading->Run();  // no thread to be had: here and now
    }
}

// `curl` is set after the first attempt even when opening failed, so a failure is logged once and
// not tried again; later calls return the same null.
const CurlApi* HttpClient::Curl()
{
    if (curl) return api;
    if (loading) {
        if (loading->thread.joinable()) loading->thread.join();
        curl = std::move(loading->library);
        loading.reset();
    } else {
        curl = OpenCurl(options.library);
    }
    api = curl->Api();
    if (api) multi = std::unique_ptr<void, MultiCloser>(api->MultiInit(), MultiCloser{api});
    if (!api) Report("HTTP is off: " + curl->Error());
    return api;
}

bool HttpClient::Start(const char* method, const std::string& url, std::string upload, BodyHandler onSuccess,
                       const std::vector<Header>& extraHeaders, bool beyondTheScreen)
{
    if (!Curl() || !multi) {
        Report(std::string("HTTP ") + method + " " + url + " not started: libcurl is not available");
        return false;
    }
    if (!IsWebAddress(*api, url)) {
        Report(std::string("HTTP ") + method + " " + url + " not started: not an http or https address");
        return false;
    }
    for (const auto& [name, value] : extraHeaders) {
        // A line break would split one entry into several header lines. A colon in the name would
        // shift where the value begins: name "A:B" with value "c" would be read as "A" with value
        // "B: c".
        if ((name + value).find_first_of("\r\n") != std::string::npos || name.find(':') != std::string::npos) {
            Report(std::string("HTTP ") + method + " " + url + " not started: a header holds a line break");
            return false;
        }
    }
    auto request = std::make_unique<Request>();
    request->easy = std::unique_ptr<CURL, EasyCloser>(api->EasyInit(), EasyCloser{api});
    if (!request->easy) return false;
    request->method = method;
    request->url = url;
    request->upload = std::move(upload);
    request->cap = options.maxResponseBytes;
    request->onSuccess = std::move(onSuccess);
    request->beyondTheScreen = beyondTheScreen;

    CURL* easy = request->easy.get();
    api->EasySetopt(easy, CURLOPT_URL, request->url.c_str());
    api->EasySetopt(easy, CURLOPT_PROTOCOLS_STR, kProtocols);
    api->EasySetopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kProtocols);
    // A redirect is not followed: a 302 reaches `Pump` as its own status and is reported as a
    // failure.
    api->EasySetopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    api->EasySetopt(easy, CURLOPT_NOSIGNAL, 1L);
    api->EasySetopt(easy, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    api->EasySetopt(easy, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
    api->EasySetopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    api->EasySetopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty()) api->EasySetopt(easy, CURLOPT_CAINFO, options.caFile.c_str());
    api->EasySetopt(easy, CURLOPT_USERAGENT, kUserAgent);
    // This stops a transfer whose announced length is over the cap; `Write` catches a body that
    // grows past it unannounced.
    api->EasySetopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxResponseBytes));
    api->EasySetopt(easy, CURLOPT_WRITEFUNCTION, &Request::Write);
    api->EasySetopt(easy, CURLOPT_WRITEDATA, request.get());
    api->EasySetopt(easy, CURLOPT_ERRORBUFFER, request->error);

    curl_slist* headers = api->SlistAppend(nullptr, "Accept: application/json");
    // The handler's presence, not `method`, picks the kind of request; `method` only appears in
    // log lines. `extraHeaders` are sent on the PUT branch alone.
    if (request->onSuccess) {
        api->EasySetopt(easy, CURLOPT_HTTPGET, 1L);
    } else {
        headers = api->SlistAppend(headers, "Content-Type: application/json");
        // An empty value removes the header libcurl may add for larger bodies, which would hold
        // the body back until the server agrees to receive it.
        headers = api->SlistAppend(headers, "Expect:");
        for (const auto& [name, value] : extraHeaders)
            headers = api->SlistAppend(headers, (name + ": " + value).c_str());
        // Setting post fields makes the request a POST; this replaces the verb while the body is
        // still sent.
        api->EasySetopt(easy, CURLOPT_CUSTOMREQUEST, "PUT");
        // libcurl does not copy this data. The pointer is taken after the string moved into the
        // request, since a short string's characters move with it.
        api->EasySetopt(easy, CURLOPT_POSTFIELDS, request->upload.data());
        api->EasySetopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request->upload.size()));
    }
    // libcurl does not copy the list either, so the request owns it until the transfer is over.
    request->headers = std::unique_ptr<curl_slist, HeaderCloser>(headers, HeaderCloser{api});
    api->EasySetopt(easy, CURLOPT_HTTPHEADER, headers);

    // If adding fails, the request is freed on return. Otherwise `requests` owns it and the next
    // `Pump` moves it on.
    if (api->MultiAddHandle(static_cast<CURLM*>(multi.get()), easy) != CURLM_OK) return false;
    requests.push_back(std::move(request));
    return true;
}

// Hands ownership to the caller and detaches the handle from the multi; null when no request has
// that handle.
std::unique_ptr<HttpClient::Request> HttpClient::Take(void* easy)
{
    const auto it =
        std::find_if(requests.begin(), requests.end(), [&](const auto& r) { return r->easy.get() == easy; });
    if (it == requests.end()) return nullptr;
    auto request = std::move(*it);
    requests.erase(it);
    api->MultiRemoveHandle(static_cast<CURLM*>(multi.get()), request->easy.get());
    return request;
}

void HttpClient::Pump()
{
    if (requests.empty()) return;
    CURLM* handle = static_cast<CURLM*>(multi.get());
    int running = 0;
    api->MultiPerform(handle, &running);

    std::vector<std::unique_ptr<Request>> succeeded;
    int queued = 0;
    while (CURLMsg* message = api->MultiInfoRead(handle, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        // Read before `Take`, because removing the handle from the multi invalidates the message.
        const CURLcode result = message->data.result;
        auto request = Take(message->easy_handle);
        if (!request) continue;
        long status = 0;
        api->EasyGetinfo(request->easy.get(), CURLINFO_RESPONSE_CODE, &status);
        const std::string what = std::string("HTTP ") + request->method + " " + request->url;
        // Tested first, because a refusal by `Write` also sets `result` to an error, whose text
        // would hide the real reason.
        if (request->tooLong || result == CURLE_FILESIZE_EXCEEDED)
            Report(what + " failed: the answer is longer than " + std::to_string(request->cap) + " bytes");
        else if (result != CURLE_OK)
            Report(what + " failed: " + (request->error[0] ? request->error : api->EasyStrerror(result)));
        else if (status < 200 || status > 299)
            Report(what + " answered " + std::to_string(status));
        else if (request->onSuccess)
            succeeded.push_back(std::move(request));
    }
    // Handlers run after the bookkeeping, so one that starts a request changes nothing above.
    for (auto& request : succeeded) request->onSuccess(request->body);
}

void HttpClient::OnScreenUnload()
{
    std::erase_if(requests, [&](const std::unique_ptr<Request>& request) {
        if (!request->onSuccess || request->beyondTheScreen) return false;
        // The handle must leave the multi before `erase_if` destroys the request and cleans it up.
        api->MultiRemoveHandle(static_cast<CURLM*>(multi.get()), request->easy.get());
        return true;
    });
}

void HttpClient::Drain(std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    // Even a limit of zero gets this one pass.
    Pump();
    while (!requests.empty()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        int ready = 0;
        // With 250 ms left and no activity the waits are about 100, 100 and 50 ms.
        api->MultiPoll(static_cast<CURLM*>(multi.get()), nullptr, 0,
                       static_cast<int>(std::min(left, kDrainPoll).count()), &ready);
        Pump();
    }
}

}  // namespace platform
