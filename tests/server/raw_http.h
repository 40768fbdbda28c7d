// raw_http.h: one HTTP/1.1 exchange over a plain loopback socket, bytes exactly as given, for
// requests a well-behaved client library would refuse to send or would tidy up.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

namespace rgtest {

/// A connected loopback socket, closed on destruction; fd -1 when the connection failed. A `source`
/// (127.0.0.2, ...) makes the client come from another loopback address, as another player would.
class LoopbackSocket {
public:
    explicit LoopbackSocket(int port, const char* source = nullptr)
    {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in from{}, to{};
        from.sin_family = to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<std::uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool bound = !source || (inet_pton(AF_INET, source, &from.sin_addr) == 1 &&
                                       bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) == 0);
        if (fd >= 0 && (!bound || connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0)) {
            close(fd);
            fd = -1;
        }
    }
    ~LoopbackSocket()
    {
        if (fd >= 0) close(fd);
    }
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;

    bool Send(const std::string& bytes) const
    {
        return fd >= 0 && send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    /// Everything until the peer closes or `timeoutMs` passes without a byte.
    std::string ReceiveAll(int timeoutMs = 5000) const
    {
        std::string received;
        char buffer[4096];
        pollfd wait{fd, POLLIN, 0};
        while (fd >= 0 && poll(&wait, 1, timeoutMs) == 1) {
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            received.append(buffer, static_cast<std::size_t>(n));
        }
        return received;
    }
    /// True when the peer closed the connection within `timeoutMs` (or it never opened).
    bool ClosedByPeer(int timeoutMs) const
    {
        if (fd < 0) return true;
        char buffer[256];
        pollfd wait{fd, POLLIN, 0};
        while (poll(&wait, 1, timeoutMs) == 1) {
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return true;
        }
        return false;
    }

private:
    int fd = -1;
};

/// The status code at the start of `answer`, or 0 when it has no status line.
inline int StatusOf(const std::string& answer)
{
    if (answer.rfind("HTTP/1.1 ", 0) != 0 || answer.size() < 12) return 0;
    return std::stoi(answer.substr(9, 3));
}

/// The status code of the answer to `request`, sent byte for byte, or 0 when no status line came back.
inline int RawRequestStatus(int port, const std::string& request)
{
    LoopbackSocket socket(port);
    socket.Send(request);  // the service may hang up before taking all of it
    return StatusOf(socket.ReceiveAll());
}

/// Sends `method target` with `body` (and its Content-Length) and returns the answer's status code,
/// or 0 when no status line came back.
inline int RawStatus(int port, const std::string& method, const std::string& target, const std::string& body = {})
{
    LoopbackSocket socket(port);
    std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    if (!body.empty() || method == "PUT") request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    request += "\r\n" + body;
    if (!socket.Send(request)) return 0;
    return StatusOf(socket.ReceiveAll());
}

/// An IPv6 address from its text, for the rules that count a client by its /64.
inline sockaddr_in6 Ipv6Address(const char* text)
{
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    inet_pton(AF_INET6, text, &address.sin6_addr);
    return address;
}

/// An answer taken apart: its status, its header fields by lower-case name (repeated ones joined with
/// ", "), and what follows the header.
struct RawAnswer {
    int status = 0;
    std::map<std::string, std::string> headers;
    std::string body;
    std::string Header(const std::string& name) const
    {
        const auto found = headers.find(name);
        return found == headers.end() ? std::string() : found->second;
    }
    bool Has(const std::string& name) const { return headers.count(name) > 0; }
};

inline RawAnswer ParseAnswer(const std::string& answer)
{
    RawAnswer parsed;
    const auto end = answer.find("\r\n\r\n");
    if (answer.rfind("HTTP/1.1 ", 0) != 0 || answer.size() < 12 || end == std::string::npos) return parsed;
    parsed.status = std::stoi(answer.substr(9, 3));
    parsed.body = answer.substr(end + 4);
    for (auto at = answer.find("\r\n") + 2; at < end;) {
        const auto next = answer.find("\r\n", at);
        const std::string line = answer.substr(at, next - at);
        at = next + 2;
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        const auto start = line.find_first_not_of(' ', colon + 1);
        const std::string value = start == std::string::npos ? std::string() : line.substr(start);
        auto& joined = parsed.headers[name];
        joined += (joined.empty() ? "" : ", ") + value;
    }
    return parsed;
}

/// The answer to `request`, sent byte for byte on a connection of its own.
inline RawAnswer RawExchange(int port, const std::string& request)
{
    LoopbackSocket socket(port);
    socket.Send(request);
    return ParseAnswer(socket.ReceiveAll());
}

}  // namespace rgtest
