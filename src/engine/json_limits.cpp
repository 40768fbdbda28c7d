// json_limits.cpp: the nesting scan (one pass over the text, strings skipped) and the checked reads.
#include "engine/json_limits.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace engine {

using nlohmann::json;

// Checks JSON text for size and nesting before it is parsed, then reads typed values out of the
// result. Parsing reports failure through `error` and an empty optional, while the readers throw
// JsonLimitError on a value of the wrong type or range. Readers ending in `At` look a key up
// through `Member`, those ending in `Of` take a pointer that may be null, and those ending in `In`
// take the value itself. Except in `RequiredString`, an absent member and an explicit null both
// give the fallback or an empty container.
std::string CheckJsonLimits(std::string_view text, int maxDepth)
{
    if (text.size() > kMaxJsonBytes)
        return "larger than " + std::to_string(kMaxJsonBytes >> 20) + " MB (" + std::to_string(text.size()) + " bytes)";
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            // Skips the character after a backslash, so `\"` doesn't end the string and the second
            // backslash of `\\` doesn't escape the quote after it.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Counts before comparing: with a `maxDepth` of 2, "[[" passes and the third "[" is
            // refused.
            if (++depth > maxDepth) return "nests deeper than " + std::to_string(maxDepth) + " levels";
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return {};
}

// Bad syntax comes back as a discarded value instead of an exception, so the caller must test
// `is_discarded()`.
json ParseOrDiscarded(std::string_view text) { return json::parse(text, nullptr, /*allow_exceptions=*/false); }

std::string DumpJson(const json& value, int indent) { return value.dump(indent); }

std::optional<json> ParseJson(std::string_view text, std::string& error, int maxDepth)
{
    // Runs first so that the parser never meets text nested too deep; it also clears any old
    // `error`.
    error = CheckJsonLimits(text, maxDepth);
    if (!error.empty()) return std::nullopt;
    json parsed = ParseOrDiscarded(text);
    if (parsed.is_discarded()) {
        error = "not JSON";
        return std::nullopt;
    }
    return parsed;
}

// The result refers into `object`, or to a shared null when there is no such member, so it must
// not outlive `object`.
const json& Member(const json& object, const char* key)
{
    static const json null;
    if (!object.is_object()) return null;
    const auto it = object.find(key);
    return it == object.end() ? null : *it;
}

// Needs `keys` in ascending order and `found` at least as long; slots without a match stay null.
void FindMembers(const json& object, std::span<const std::string_view> keys, std::span<const json*> found)
{
    std::fill(found.begin(), found.end(), nullptr);
    if (!object.is_object()) return;
    // Both in the same order: one step along the keys or the members at each comparison.
    std::size_t k = 0;
    // With keys a, c and members a, b, c: a fills slot 0, b moves nothing, c fills slot 1. A key
    // out of order would be passed over.
    for (const auto& [name, value] : object.get_ref<const json::object_t&>()) {
        while (k < keys.size() && keys[k] < name) ++k;
        if (k == keys.size()) return;
        if (keys[k] == name) found[k++] = &value;
    }
}

const json& ListOf(const json* member, const char* key)
{
    static const json empty = json::array();
    if (member == nullptr || member->is_null()) return empty;
    if (!member->is_array()) throw JsonLimitError(std::string("\"") + key + "\" is not a list");
    return *member;
}

// The fallback is returned as it is, without a check against `min` and `max`.
double NumberOf(const json* member, const char* key, double fallback, double min, double max)
{
    return member == nullptr || member->is_null() ? fallback : NumberIn(*member, key, min, max);
}

bool BoolOf(const json* member, const char* key, bool fallback)
{
    if (member == nullptr || member->is_null()) return fallback;
    if (!member->is_boolean()) throw JsonLimitError(std::string("\"") + key + "\" is not true or false");
    return member->get<bool>();
}

const json& ListAt(const json& object, const char* key) { return ListOf(&Member(object, key), key); }

const json& ObjectAt(const json& object, const char* key)
{
    static const json empty = json::object();
    const json& member = Member(object, key);
    if (member.is_null()) return empty;
    if (!member.is_object()) throw JsonLimitError(std::string("\"") + key + "\" is not an object");
    return member;
}

double NumberIn(const json& value, std::string_view what, double min, double max)
{
    if (!value.is_number()) throw JsonLimitError("\"" + std::string(what) + "\" is not a number");
    const double number = value.get<double>();
    // Both bounds are allowed values. The finite test is needed because NaN compares false with
    // either bound and would slip through.
    if (!std::isfinite(number) || number < min || number > max)
        throw JsonLimitError("\"" + std::string(what) + "\" is out of range (" + value.dump() + ")");
    return number;
}

double NumberAt(const json& object, const char* key, double fallback, double min, double max)
{
    return NumberOf(&Member(object, key), key, fallback, min, max);
}

std::string StringAt(const json& object, const char* key, const std::string& fallback)
{
    const json& member = Member(object, key);
    if (member.is_null()) return fallback;
    if (!member.is_string()) throw JsonLimitError(std::string("\"") + key + "\" is not a string");
    return member.get<std::string>();
}

std::string RequiredString(const json& object, const char* key)
{
    // Tested here because `StringAt` would turn a missing member into its fallback; an empty
    // string still counts as present.
    if (Member(object, key).is_null()) throw JsonLimitError(std::string("\"") + key + "\" is missing");
    return StringAt(object, key);
}

std::string StringIn(const json& value, std::string_view what)
{
    if (!value.is_string()) throw JsonLimitError("\"" + std::string(what) + "\" holds something that is not a string");
    return value.get<std::string>();
}

bool BoolAt(const json& object, const char* key, bool fallback) { return BoolOf(&Member(object, key), key, fallback); }

}  // namespace engine
