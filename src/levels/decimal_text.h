// decimal_text.h: the level numbers and stars that screens hand over as text, read back as numbers.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

/// The whole text as a decimal 32-bit integer (an optional minus sign, digits only); nothing for any
/// other text, an empty one or one out of range.
inline std::optional<std::int32_t> ParseWholeDecimal(std::string_view text)
{
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

}  // namespace game
