// scored_request_fuzz.cpp: libFuzzer target for the best-score service's request handling: each input
// is sent byte for byte to the real service (API, site and CORS at once) on a loopback connection.
// Whatever the bytes, every answer is well-formed HTTP, nothing outside the site is ever sent, the
// value only rises and stays within its cap, and the service keeps answering.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "score_service.h"
#include "sqlite_score_store.h"
#include "static_site.h"

namespace {

constexpr const char* kSecret = "never-sent-from-outside-the-site";
constexpr std::int64_t kMaxScore = 5000;

void Write(const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

/// The service on a free loopback port for the whole run (never destroyed: its threads serve until the
/// process ends).
struct Harness {
    std::filesystem::path folder;
    std::unique_ptr<scored::SqliteScoreStore> store;
    std::unique_ptr<scored::StaticSite> site;
    std::unique_ptr<scored::ScoreService> service;
    int port = 0;
    std::int64_t last = 0;
    std::uint64_t inputs = 0;

    Harness()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "ropeguard-fuzz-scored-XXXXXX").string();
        if (!mkdtemp(pattern.data())) __builtin_trap();
        folder = pattern;
        Write(folder / "secret.txt", kSecret);
        Write(folder / "site" / "index.html", "<!doctype html><title>Ropeguard</title>");
        Write(folder / "site" / "ropeguard.wasm", std::string(4096, 'w'));
        Write(folder / "site" / "sub" / "ropeguard.js", "console.log(1)");
        std::filesystem::create_symlink(folder / "secret.txt", folder / "site" / "leak.txt");
        site = std::make_unique<scored::StaticSite>(folder / "site");
        store = std::make_unique<scored::SqliteScoreStore>(folder / "best.db");
        scored::ServiceOptions options;
        options.maxScore = kMaxScore;
        options.putRate = 0;
        options.threads = 2;
        options.readTimeout = options.writeTimeout = std::chrono::seconds(1);
        options.keepAliveSeconds = 1;
        options.maxConnectionsPerAddress = options.maxConnections;  // every input comes from loopback
        options.site = site.get();
        options.allowedOrigins = {"https://game.example.org"};
        service = std::make_unique<scored::ScoreService>(*store, options);
        const auto bound = service->Bind("127.0.0.1", 0);
        if (!bound) __builtin_trap();
        port = *bound;
        std::thread([this] { service->Serve(); }).detach();
        while (!service->Running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    /// A connection to the service. A connect that fails (libFuzzer's timer interrupts it; the loopback's
    /// ports are shared with the machine) is tried again for a few seconds before it counts as the
    /// service's fault.
    int Connect() const
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        for (int attempt = 0; attempt < 100; ++attempt) {
            const int fd = socket(AF_INET, SOCK_STREAM, 0);
            if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
            std::fprintf(stderr, "connect: %s\n", std::strerror(errno));
            if (fd >= 0) close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        __builtin_trap();  // the service no longer takes connections
    }

    /// Everything the service sends back for `bytes` until it closes the connection.
    std::string Exchange(const std::uint8_t* bytes, std::size_t size) const
    {
        const int fd = Connect();
        // Closed by a reset: a million closed connections in TIME_WAIT would use up the loopback's ports.
        const linger reset{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        (void)send(fd, bytes, size, MSG_NOSIGNAL);  // it may hang up before taking everything
        std::string answer;
        char buffer[8192];
        pollfd wait{fd, POLLIN, 0};
        // The end of the input comes a moment after it: the library reads a burst once, and an end
        // that came with the bytes would wait for the time-out.
        if (poll(&wait, 1, 1) == 1) {
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n > 0) answer.append(buffer, static_cast<std::size_t>(n));
        }
        shutdown(fd, SHUT_WR);
        for (;;) {
            // Within its time-out (1 s) of the last byte the service has answered or hung up; thirty
            // times that leaves room for a loaded machine, and only a connection never closed trips it.
            if (poll(&wait, 1, 30'000) == 0) __builtin_trap();
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n < 0 && errno == EINTR) continue;  // libFuzzer's timer
            if (n <= 0) break;
            answer.append(buffer, static_cast<std::size_t>(n));
        }
        close(fd);
        return answer;
    }
};

Harness& TheHarness()
{
    static Harness* harness = new Harness();  // reachable to the end, never torn down under its threads
    return *harness;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Harness& harness = TheHarness();
    const std::string answer = harness.Exchange(data, size);
    if (answer.find(kSecret) != std::string::npos) __builtin_trap();  // a file from outside the site
    // An answer, when one comes, opens with a status line and its head ends.
    if (!answer.empty()) {
        const bool statusLine = answer.size() >= 12 && answer.rfind("HTTP/1.", 0) == 0 && answer[8] == ' ' &&
                                std::isdigit(static_cast<unsigned char>(answer[9])) &&
                                std::isdigit(static_cast<unsigned char>(answer[10])) &&
                                std::isdigit(static_cast<unsigned char>(answer[11]));
        if (!statusLine || answer.find("\r\n\r\n") == std::string::npos) __builtin_trap();
    }
    const std::int64_t value = harness.store->Read();
    if (value < harness.last || value > kMaxScore) __builtin_trap();  // only rises, never past the cap
    harness.last = value;
    if (++harness.inputs % 512 == 0) {  // and it still answers
        const std::string health = "GET /healthz HTTP/1.1\r\nHost: a\r\n\r\n";
        const std::string alive = harness.Exchange(reinterpret_cast<const std::uint8_t*>(health.data()), health.size());
        if (alive.rfind("HTTP/1.1 200", 0) != 0) __builtin_trap();
    }
    return 0;
}
