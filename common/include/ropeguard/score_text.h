// score_text.h: the shared best score's wire format, read by the game and by the best-score service:
// a body of decimal digits only (ASCII white space around them tolerated), never negative.
// Header-only: the game and the service both include it.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ropeguard {

inline bool IsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

/// The score a body carries, from 0 to `maxScore`; nothing for any other text: no sign, point,
/// exponent or quotes, and nothing past `maxScore`.
inline std::optional<std::int64_t> ParseScoreText(std::string_view text, std::int64_t maxScore)
{
    while (!text.empty() && IsAsciiSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsAsciiSpace(text.back())) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value > maxScore) return std::nullopt;
    return value;
}

/// The body that carries `score`.
inline std::string ScoreText(std::int64_t score) { return std::to_string(score); }

}  // namespace ropeguard
