// json_limits.h: what any JSON file the game reads is held to, checked before it is parsed (size and
// nesting, on the raw text), and reads of members and numbers that refuse what a file cannot mean
// (NaN, infinity, out of range), without copying subtrees; JSON text is parsed and written here only,
// so the parser and the writer are compiled once.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

/// Nesting deeper than this is refused before parsing; the game's own files nest under 12.
inline constexpr int kMaxJsonDepth = 64;
/// A file larger than this is refused before parsing.
inline constexpr std::size_t kMaxJsonBytes = std::size_t{16} << 20;

/// Ranges that numbers read from files must fall in: wide enough for any real file, narrow enough
/// that a product or a conversion to int cannot overflow.
inline constexpr double kMaxCoordinate = 1e6;  // positions, sizes, offsets (reference units)
inline constexpr double kMaxAngle = 1e6;       // degrees
inline constexpr double kMaxScale = 1e4;
inline constexpr double kMaxSeconds = 86400;  // times and lengths of clips and animations
inline constexpr double kMaxFontSize = 1024;

/// A member or number a file cannot mean; the readers turn it into their one log line.
class JsonLimitError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Empty when `text` is within the size and nesting limits, else the problem, found without
/// recursion and before any parse.
std::string CheckJsonLimits(std::string_view text, int maxDepth = kMaxJsonDepth);

/// `text` parsed, or a discarded value (`is_discarded()`) when it is not JSON; no limits checked.
nlohmann::json ParseOrDiscarded(std::string_view text);
/// `value` as text: `indent` spaces a level, or on one line when negative.
std::string DumpJson(const nlohmann::json& value, int indent = -1);

/// `text` parsed when it is within the limits and is JSON; otherwise nothing, with `error` set.
std::optional<nlohmann::json> ParseJson(std::string_view text, std::string& error, int maxDepth = kMaxJsonDepth);

/// The member `key` of `object`, or null when absent (or `object` is not an object): no copy.
const nlohmann::json& Member(const nlohmann::json& object, const char* key);
/// The list at `key`: an empty list when absent; JsonLimitError when present but not a list.
const nlohmann::json& ListAt(const nlohmann::json& object, const char* key);
/// The object at `key`: an empty object when absent; JsonLimitError when present but not one.
const nlohmann::json& ObjectAt(const nlohmann::json& object, const char* key);

/// The members of `object` named by `keys`, which are in the order an object keeps its members (each
/// before the next, as `<` has them), found in one walk of its members: `found[i]` points at the member
/// named `keys[i]`, or is null when there is none (or `object` is not an object).
void FindMembers(const nlohmann::json& object, std::span<const std::string_view> keys,
                 std::span<const nlohmann::json*> found);
/// As `ListAt`, `NumberAt` and `BoolAt`, for the member `key` already found (null when absent).
const nlohmann::json& ListOf(const nlohmann::json* member, const char* key);
double NumberOf(const nlohmann::json* member, const char* key, double fallback, double min, double max);
bool BoolOf(const nlohmann::json* member, const char* key, bool fallback);

/// `value` as a number in [min, max]; JsonLimitError naming `what` when it is not a finite number in range.
double NumberIn(const nlohmann::json& value, std::string_view what, double min, double max);
/// The number at `key` in [min, max], or `fallback` when absent.
double NumberAt(const nlohmann::json& object, const char* key, double fallback, double min, double max);
/// The same, as a float (the range keeps the conversion defined).
inline float FloatAt(const nlohmann::json& object, const char* key, float fallback, double min, double max)
{
    return static_cast<float>(NumberAt(object, key, fallback, min, max));
}
/// The string at `key`, or `fallback` when absent; JsonLimitError when of another kind.
std::string StringAt(const nlohmann::json& object, const char* key, const std::string& fallback = {});
/// The string at `key`; JsonLimitError naming `key` when absent or of another kind.
std::string RequiredString(const nlohmann::json& object, const char* key);
/// `value` as a string; JsonLimitError naming `what` when it is not one.
std::string StringIn(const nlohmann::json& value, std::string_view what);
/// The boolean at `key`, or `fallback` when absent; JsonLimitError when of another kind.
bool BoolAt(const nlohmann::json& object, const char* key, bool fallback);

}  // namespace engine
