// http_client_test.cpp: the HTTP client against real loopback servers: handlers only for 2xx with a
// body that fits, PUT bodies as sent, dropped GETs, time-outs, refused addresses and certificates;
// libcurl opened ahead on a worker, or missing.
#include "platform/http_client.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "platform/self_signed_cert.h"
#include "server/running_service.h"

namespace {

using namespace std::chrono_literals;

/// A plain httplib server on a free loopback port with the answers these tests need.
class TestServer {
public:
    // Registers every route before the listening thread starts and returns only once the server is
    // running, so a test can send its first request at once.
    TestServer()
    {
        server.Get("/ok",
                   [](const httplib::Request&, httplib::Response& r) { r.set_content("123", "application/json"); });
        server.Get("/created", [](const httplib::Request&, httplib::Response& r) {
            r.status = 201;
            r.set_content("7", "application/json");
        });
        // The error answers carry a body that would be valid, so only the status can be the reason
        // the handler is not called.
        server.Get("/missing", [](const httplib::Request&, httplib::Response& r) {
            r.status = 404;
            r.set_content("1", "application/json");
        });
        server.Get("/error", [](const httplib::Request&, httplib::Response& r) {
            r.status = 500;
            r.set_content("1", "application/json");
        });
        // Leads to "/ok", which answers "123"; a client that followed the redirect would hand over
        // that body.
        server.Get("/moved", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/ok"); });
        // 4096 bytes is the longest body that fits; "/long" sends one byte more.
        server.Get("/exact", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(std::string(4096, '9'), "application/json");
        });
        server.Get("/long", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(std::string(4097, '9'), "application/json");
        });
        // A chunked answer announces no length. It sends 5 x 1000 = 5000 bytes, so the client can
        // find that it exceeds 4096 only by counting as the data arrives.
        server.Get("/long-chunked", [](const httplib::Request&, httplib::Response& r) {
            r.set_chunked_content_provider("application/json", [](std::size_t, httplib::DataSink& sink) {
                const std::string part(1000, '9');
                for (int i = 0; i < 5; ++i) sink.write(part.data(), part.size());
                sink.done();
                return true;
            });
        });
        // Outlasts both the 300 ms time-out and the three pumped frames of the tests that use it.
        server.Get("/slow", [](const httplib::Request&, httplib::Response& r) {
            std::this_thread::sleep_for(1500ms);
            r.set_content("5", "application/json");
        });
        // Runs on the server's threads while the test reads from its own, hence the lock.
        // "/slow-upload" keeps its own copy of this lambda, so it records in the same way.
        const auto upload = [this](const httplib::Request& request, httplib::Response& r) {
            std::lock_guard lock(mutex);
            uploads.push_back(request.body);
            contentTypes.push_back(request.get_header_value("Content-Type"));
            replays.push_back(request.get_header_value("X-Ropeguard-Replay"));
            r.set_content("ok", "text/plain");
        };
        server.Put("/upload", upload);
        server.Put("/slow-upload", [upload](const httplib::Request& request, httplib::Response& r) {
            std::this_thread::sleep_for(300ms);  // still on its way after a few frames
            upload(request, r);
        });
        // Binding first makes the port known before any Url is built. Listening blocks until the
        // server is stopped, so it needs its own thread.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(1ms);
    }
    // stop() makes the listening call return, and only then can join() finish. Destroying the
    // thread unjoined would end the whole test program.
    ~TestServer()
    {
        server.stop();
        thread.join();
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
    // Returns a copy made under the lock, so the caller can compare it while another upload
    // arrives.
    std::vector<std::string> Uploads()
    {
        std::lock_guard lock(mutex);
        return uploads;
    }
    std::vector<std::string> ContentTypes()
    {
        std::lock_guard lock(mutex);
        return contentTypes;
    }
    std::vector<std::string> Replays()
    {
        std::lock_guard lock(mutex);
        return replays;
    }

private:
    httplib::Server server;
    std::thread thread;
    int port = 0;
    // Guards the three lists below. Each upload adds one entry to each of them, so equal indexes
    // belong to the same request.
    std::mutex mutex;
    std::vector<std::string> uploads;
    std::vector<std::string> contentTypes;
    std::vector<std::string> replays;
};

/// Runs one GET to its end; the body the handler saw, or nothing when it was not called.
std::optional<std::string> Fetch(platform::HttpClient& client, const std::string& url)
{
    std::optional<std::string> seen;
    EXPECT_TRUE(client.Get(url, [&seen](const std::string& body) { seen = body; }));
    client.Drain(10s);
    // The handler writes to `seen` by reference, so the request has to be over before this
    // function returns.
    EXPECT_EQ(client.InFlight(), 0u);
    return seen;
}

struct GetCase {
    std::string path;
    std::optional<std::string> body;  // what the handler receives; nothing = not called
};

// GoogleTest calls this to describe a case; the path alone keeps the 4096 digits of "/exact" out
// of the output.
void PrintTo(const GetCase& c, std::ostream* out) { *out << c.path; }

class HttpGet : public testing::TestWithParam<GetCase> {};

// Comparing optionals keeps a handler that was not called apart from one called with an empty
// body.
TEST_P(HttpGet, CallsTheHandlerOnlyFor2xxWithABodyThatFits)
{
    TestServer server;
    platform::HttpClient client;
    EXPECT_EQ(Fetch(client, server.Url(GetParam().path)), GetParam().body);
}

// 200 and 201 deliver their bodies, while 404, 500 and the redirect do not. 4096 bytes pass, but
// 4097 with a length and 5000 in chunks are dropped.
INSTANTIATE_TEST_SUITE_P(Answers, HttpGet,
                         testing::Values(GetCase{"/ok", "123"}, GetCase{"/created", "7"},
                                         GetCase{"/missing", std::nullopt}, GetCase{"/error", std::nullopt},
                                         GetCase{"/moved", std::nullopt}, GetCase{"/exact", std::string(4096, '9')},
                                         GetCase{"/long", std::nullopt}, GetCase{"/long-chunked", std::nullopt}));

// The test names no content type, so the JSON type the server sees is the client's own.
TEST(HttpClient, PutSendsItsBodyAsJson)
{
    TestServer server;
    platform::HttpClient client;
    ASSERT_TRUE(client.Put(server.Url("/upload"), "120"));
    client.Drain(10s);
    EXPECT_EQ(server.Uploads(), std::vector<std::string>{"120"});
    EXPECT_EQ(server.ContentTypes(), std::vector<std::string>{"application/json"});
}

// A CR LF inside a value would end that header and begin another, here "X-Other". The second PUT
// must therefore fail at the call, and the server sees only "120".
TEST(HttpClient, PutCarriesItsExtraHeadersAndRefusesALineBreakInOne)
{
    TestServer server;
    platform::HttpClient client;
    ASSERT_TRUE(client.Put(server.Url("/upload"), "120", {{"X-Ropeguard-Replay", "eJxLTEoGAAJNASc="}}));
    EXPECT_FALSE(client.Put(server.Url("/upload"), "121", {{"X-Ropeguard-Replay", "a\r\nX-Other: b"}}));
    client.Drain(10s);
    EXPECT_EQ(server.Uploads(), std::vector<std::string>{"120"});
    EXPECT_EQ(server.Replays(), std::vector<std::string>{"eJxLTEoGAAJNASc="});
}

// Refusal shows in the return value, before any transfer starts. The list mixes other schemes,
// text that is no address and an empty string, and tries each with GET and PUT.
TEST(HttpClient, RefusesAddressesThatAreNotHttpOrHttps)
{
    platform::HttpClient client;
    bool called = false;
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/BestScore.json", "gopher://127.0.0.1/",
                            "dict://127.0.0.1:8787/", "not an address", ""}) {
        EXPECT_FALSE(client.Get(url, [&called](const std::string&) { called = true; })) << url;
        EXPECT_FALSE(client.Put(url, "1")) << url;
    }
    client.Drain(1s);
    EXPECT_FALSE(called);
    EXPECT_EQ(client.InFlight(), 0u);
}

// One GET and one PUT are under way together, so the unload can show that it treats them
// differently: the count falls from 2 to 1.
TEST(HttpClient, PumpReturnsBeforeASlowAnswerAndUnloadDropsTheGet)
{
    TestServer server;
    platform::HttpClient client;
    bool called = false;
    ASSERT_TRUE(client.Get(server.Url("/slow"), [&called](const std::string&) { called = true; }));
    ASSERT_TRUE(client.Put(server.Url("/slow-upload"), "99"));
    for (int frame = 0; frame < 3; ++frame) client.Pump();  // a frame never waits for the answer
    EXPECT_FALSE(called);
    EXPECT_EQ(client.InFlight(), 2u);
    client.OnScreenUnload();
    EXPECT_EQ(client.InFlight(), 1u);  // the upload reaches nothing of the screen and goes on
    // Waits for the upload alone. The handler stays uncalled even now, so the GET was dropped and
    // not merely delayed.
    client.Drain(10s);
    EXPECT_FALSE(called);
    EXPECT_EQ(server.Uploads(), std::vector<std::string>{"99"});
}

// The limit of 300 ms runs out well before the 1500 ms answer. The one log line has to name the
// address and say that the request failed.
TEST(HttpClient, GivesUpAfterTheTotalTimeOutAndSaysSo)
{
    TestServer server;
    platform::HttpClientOptions options;
    options.totalTimeoutMs = 300;
    platform::HttpClient client(options);
    engine::Log log({}, false);
    std::vector<std::string> lines;
    log.AddSink([&lines](std::string_view line) { lines.emplace_back(line); });
    client.SetLog(&log);
    EXPECT_EQ(Fetch(client, server.Url("/slow")), std::nullopt);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(server.Url("/slow")), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("failed"), std::string::npos) << lines[0];
}

TEST(HttpClient, TrustsOnlyCertificatesItCanVerifyForTheHost)
{
    rgtest::TempFolder folder;
    // The certificate names only the address 127.0.0.1. As it signs itself, the same file later
    // serves as the client's authority.
    const auto files = rgtest::MakeSelfSignedCertificate(folder.Path(), "IP:127.0.0.1");
    scored::ServiceOptions secure;
    secure.certFile = files.certificate.string();
    secure.keyFile = files.key.string();
    rgtest::RunningService service(secure);
    const std::string url = service.DocumentUrl();
    // Without this, a service that fell back to plain HTTP would leave the certificate checks
    // below meaningless.
    ASSERT_EQ(url.rfind("https://", 0), 0u);

    engine::Log log({}, false);
    std::vector<std::string> lines;
    log.AddSink([&lines](std::string_view line) { lines.emplace_back(line); });

    platform::HttpClient untrusting;  // the system's authorities do not know our certificate
    untrusting.SetLog(&log);
    EXPECT_EQ(Fetch(untrusting, url), std::nullopt);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines.back().find("certificate"), std::string::npos) << lines.back();

    platform::HttpClientOptions withAuthority;
    withAuthority.caFile = files.certificate.string();
    platform::HttpClient trusting(withAuthority);
    trusting.SetLog(&log);
    EXPECT_EQ(Fetch(trusting, url), "0");
    // The same trusted certificate does not name "localhost", so that host is refused.
    EXPECT_EQ(Fetch(trusting, "https://localhost:" + std::to_string(service.Port()) + scored::kDocumentPath),
              std::nullopt);
    // One line from each refused connection; the fetch that succeeded in between added none.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines.back().find("localhost"), std::string::npos) << lines.back();
    EXPECT_NE(lines.back().find("subject name"), std::string::npos) << lines.back();
    // The refused connections end in the TLS handshake, before a request is sent, so the service
    // counts just the one good GET.
    EXPECT_EQ(service.Count("GET", 1), 1);
}

// The fetch follows at once, so it must work whether or not the worker has finished opening the
// library.
TEST(HttpClient, OpenedAheadOnAWorkerItCarriesGetsAndPuts)
{
    TestServer server;
    platform::HttpClient client;
    client.LoadAhead();
    client.LoadAhead();  // once is enough: a second call changes nothing
    EXPECT_EQ(Fetch(client, server.Url("/ok")), "123");
    ASSERT_TRUE(client.Put(server.Url("/upload"), "42"));
    client.Drain(10s);
    EXPECT_EQ(server.Uploads(), std::vector<std::string>{"42"});
}

struct MissingCurlCase {
    // Also becomes the test's name, so it may hold only letters, digits and underscores.
    std::string name;
    std::string library;
    bool loadAhead = false;
    std::string reason;  // in the one line that says HTTP is off
};

void PrintTo(const MissingCurlCase& c, std::ostream* out) { *out << c.name; }

class WithoutCurl : public testing::TestWithParam<MissingCurlCase> {};

// Whether the library is tried ahead or at the first request, the outcome is the same: both calls
// return false, nothing is in flight and the server receives nothing.
TEST_P(WithoutCurl, EveryRequestFailsToStartAndTheLogSaysWhyOnce)
{
    TestServer server;
    platform::HttpClientOptions options;
    options.library = GetParam().library;
    platform::HttpClient client(options);
    engine::Log log({}, false);
    std::vector<std::string> lines;
    log.AddSink([&lines](std::string_view line) { lines.emplace_back(line); });
    client.SetLog(&log);
    if (GetParam().loadAhead) client.LoadAhead();
    client.Pump();
    bool called = false;
    EXPECT_FALSE(client.Get(server.Url("/ok"), [&called](const std::string&) { called = true; }));
    EXPECT_FALSE(client.Put(server.Url("/upload"), "42"));
    client.Pump();
    client.Drain(1s);
    EXPECT_FALSE(called);
    EXPECT_EQ(client.InFlight(), 0u);
    EXPECT_TRUE(server.Uploads().empty());
    // One line gives the reason HTTP is off, then one follows for each refused request; the reason
    // is not repeated for the PUT.
    ASSERT_EQ(lines.size(), 3u);
    // rfind with position 0 matches only at the start, so this is a prefix check.
    EXPECT_EQ(lines[0].rfind("HTTP is off: " + GetParam().library, 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(GetParam().reason), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "HTTP GET " + server.Url("/ok") + " not started: libcurl is not available");
    EXPECT_EQ(lines[2], "HTTP PUT " + server.Url("/upload") + " not started: libcurl is not available");
}

// zlib is a real library that loads but lacks curl_global_init, so it covers the case where
// opening succeeds and the symbol lookup fails.
INSTANTIATE_TEST_SUITE_P(
    Libraries, WithoutCurl,
    testing::Values(MissingCurlCase{"MissingAtTheFirstRequest", "libcurl-missing.so.4", false, "cannot be loaded"},
                    MissingCurlCase{"MissingWhenLoadedAhead", "libcurl-missing.so.4", true, "cannot be loaded"},
                    MissingCurlCase{"NotCurl", "libz.so.1", true,
                                    "is not a usable libcurl: it has no curl_global_init"}),
    [](const testing::TestParamInfo<MissingCurlCase>& c) { return c.param.name; });

}  // namespace
