// http_rules.cpp: the library parses the head in place, in its read buffer, and hands out C strings,
// so a NUL inside the target or a field value cuts it short without a word. What the parsed strings
// leave of the buffer must be separators (the NULs the library wrote over spaces, colons and line
// ends); anything else is a byte a NUL hid.
#include "http_rules.h"

#include <microhttpd.h>
#include <strings.h>

#include <algorithm>
#include <cstring>

namespace scored {

namespace {

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

bool IsTokenChar(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool EqualsIgnoringCase(std::string_view a, const char* b)
{
    return a.size() == std::strlen(b) && strncasecmp(a.data(), b, a.size()) == 0;
}

std::string_view TrimSpace(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::optional<Refusal> CheckTarget(std::string_view target)
{
    for (std::size_t i = 0; i < target.size(); ++i) {
        const auto c = static_cast<unsigned char>(target[i]);
        if (c <= 0x20 || c == 0x7f) return Refusal{400, "bad request: a control byte or a space in the target"};
        if (c != '%') continue;
        const int high = i + 2 < target.size() ? HexValue(target[i + 1]) : -1;
        const int low = i + 2 < target.size() ? HexValue(target[i + 2]) : -1;
        if (high < 0 || low < 0) return Refusal{400, "bad request: a broken percent escape in the target"};
        if (IsControl(static_cast<unsigned char>(high * 16 + low)))
            return Refusal{400, "bad request: an escaped control byte in the target"};
        i += 2;
    }
    return std::nullopt;
}

struct Collected {
    std::vector<std::pair<const char*, std::size_t>> spans;  // every name and value, where it lies
    RequestHead* head;
};

MHD_Result Collect(void* cls, MHD_ValueKind, const char* name, std::size_t nameSize, const char* value,
                   std::size_t valueSize)
{
    auto& collected = *static_cast<Collected*>(cls);
    if (!value) value = "";
    collected.head->fields.emplace_back(std::string_view(name, nameSize), std::string_view(value, valueSize));
    collected.spans.emplace_back(name, nameSize);
    collected.spans.emplace_back(value, valueSize);
    return MHD_YES;
}

bool IsSeparator(char c) { return c == '\0' || c == ' ' || c == '\t' || c == ':' || c == '\r' || c == '\n'; }

}  // namespace

std::optional<Refusal> CheckRequestHead(const RequestHead& head)
{
    if (head.hidden) return Refusal{400, "bad request: a NUL byte in the request line or a header field"};
    if (head.folded) return Refusal{400, "bad request: a header field folded over two lines"};
    if (auto refused = CheckTarget(head.target)) return refused;
    int hosts = 0, codings = 0;
    std::string_view coding;
    for (const auto& [name, value] : head.fields) {
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return IsTokenChar(c); }))
            return Refusal{400, "bad request: a header field name that is not a token"};
        for (char c : value)
            if (IsControl(static_cast<unsigned char>(c)) && c != '\t')
                return Refusal{400, "bad request: a control byte in a header field"};
        if (EqualsIgnoringCase(name, MHD_HTTP_HEADER_HOST)) ++hosts;
        if (EqualsIgnoringCase(name, MHD_HTTP_HEADER_TRANSFER_ENCODING)) {
            ++codings;
            coding = TrimSpace(value);
        }
    }
    if (hosts > 1) return Refusal{400, "bad request: more than one Host field"};
    if (hosts == 0 && head.version == MHD_HTTP_VERSION_1_1)
        return Refusal{400, "bad request: an HTTP/1.1 request needs a Host field"};
    // Where a body ends must never be open to two readings: one coding, and only the one we read.
    if (codings > 1) return Refusal{400, "bad request: more than one Transfer-Encoding field"};
    if (codings == 1 && !EqualsIgnoringCase(coding, "chunked"))
        return Refusal{501, "not implemented: the only transfer coding taken is chunked"};
    return std::nullopt;
}

RequestHead ReadRequestHead(MHD_Connection* connection, const char* method, const char* version, const char* rawUri,
                            std::string& target)
{
    RequestHead head;
    head.method = method;
    head.version = version;
    Collected collected{{}, &head};
    MHD_get_connection_values_n(connection, MHD_HEADER_KIND, &Collect, &collected);
    const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_REQUEST_HEADER_SIZE);
    const std::size_t headSize = info ? info->header_size : 0;
    const char* begin = method;
    const char* end = method + headSize;
    auto inside = [&](const char* at, std::size_t size) {
        return at >= begin && at <= end && size <= std::size_t(end - at);
    };
    // The layout the library leaves: method, target and version in order at the buffer's start. Any
    // other layout is not checked for hidden bytes (the other rules still hold).
    const bool known = rawUri && headSize > 0 && inside(rawUri, target.size()) &&
                       inside(version, std::strlen(version)) && rawUri + target.size() < version;
    if (known) {
        // Between the target the library saw and the version lies one separator; anything more but
        // spaces is what a NUL hid, and the log shows it.
        const std::string_view gap(rawUri + target.size(),
                                   static_cast<std::size_t>(version - 1 - rawUri) - target.size());
        if (gap.find_first_not_of(' ') != std::string_view::npos) {
            head.hidden = true;
            target.append(gap);
        }
        std::vector<bool> parsed(headSize, false);
        auto mark = [&](const char* at, std::size_t size) {
            std::fill(parsed.begin() + (at - begin), parsed.begin() + (at - begin) + static_cast<long>(size), true);
        };
        mark(begin, std::strlen(method));
        mark(rawUri, static_cast<std::size_t>(version - rawUri));
        mark(version, std::strlen(version));
        for (const auto& [at, size] : collected.spans) {
            if (!inside(at, size)) {
                head.folded = true;  // the library joins a folded line in memory of its own
                continue;
            }
            mark(at, size);
        }
        for (std::size_t i = 0; i < headSize && !head.hidden; ++i)
            if (!parsed[i] && !IsSeparator(begin[i])) head.hidden = true;
    }
    head.target = target;
    return head;
}

}  // namespace scored
