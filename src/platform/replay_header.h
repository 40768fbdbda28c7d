// replay_header.h: a replay carried in one HTTP header beside a score: base64 of its zlib-compressed
// text, capped so that a header never grows past what a server takes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

inline constexpr const char* kReplayHeader = "X-Ropeguard-Replay";
/// The most a packed replay may take in its header.
inline constexpr std::size_t kMaxReplayHeaderBytes = 6 * 1024;

/// The header's value for `text`; nothing when it would not fit `kMaxReplayHeaderBytes`.
std::optional<std::string> PackReplayHeader(std::string_view text);
/// The text packed in `value`; nothing, with `error` saying why, when `value` is longer than the cap,
/// is not base64 of zlib data, or unpacks to more than `maxText` bytes (checked while unpacking).
std::optional<std::string> UnpackReplayHeader(std::string_view value, std::size_t maxText, std::string& error);

}  // namespace platform
