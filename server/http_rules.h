// http_rules.h: what HTTP/1.1 forbids in a request head and libmicrohttpd lets through: NUL and
// other control bytes in the target or a field, a missing or doubled Host, transfer codings other
// than chunked alone. Each is refused at once, before the body is read.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct MHD_Connection;

namespace scored {

struct RequestHead {
    std::string_view method;
    /// The target as sent, before percent-decoding, including any part a NUL hid from the library.
    std::string_view target;
    std::string_view version;
    std::vector<std::pair<std::string_view, std::string_view>> fields;
    /// Bytes of the request line or a field that a NUL kept from the library's view.
    bool hidden = false;
    /// A field line continued on the next line (obsolete line folding).
    bool folded = false;
};

struct Refusal {
    unsigned status;
    std::string reason;
};

/// The refusal the head earns, or nothing when it is a well-formed HTTP/1.x request head.
std::optional<Refusal> CheckRequestHead(const RequestHead& head);

/// The head of the request on `connection` as the library parsed it in place. `method` and `version`
/// are the library's own strings for it and `rawUri` its target as the URI callback saw it (nullptr
/// when unknown); `target` holds a copy of that, to which what a NUL hid is added, so that the log
/// shows the whole target. The head points into `target` and the library's buffer.
RequestHead ReadRequestHead(MHD_Connection* connection, const char* method, const char* version, const char* rawUri,
                            std::string& target);

}  // namespace scored
