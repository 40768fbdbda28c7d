// json_record.h: plain records to and from JSON; absent keys read as 0, false or empty, unknown
// keys are ignored, and text that is not JSON reads as nothing.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace engine {

/// Reads `key` of `object` as T, or T{} when the key is absent or of another kind.
template <class T>
T Field(const nlohmann::json& object, const char* key)
{
    if (!object.is_object()) return T{};
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return T{};
    try {
        return it->get<T>();
    } catch (const nlohmann::json::exception&) {
        return T{};
    }
}

/// Parses `text` into a record with `FromJson(const json&, T&)` found by lookup; nothing on bad text.
template <class T>
std::optional<T> ReadRecord(const std::string& text)
{
    const auto json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) return std::nullopt;
    T record{};
    FromJson(json, record);
    return record;
}

template <class T>
std::string WriteRecord(const T& record)
{
    nlohmann::json json;
    ToJson(json, record);
    return json.dump();
}

}  // namespace engine
