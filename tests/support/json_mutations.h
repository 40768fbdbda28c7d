// json_mutations.h: damage for a JSON file's readers: where a value may be swapped, and a value of
// another kind to swap in. Shared by the loaders' test and the mutation benchmark.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

namespace rgtest {

/// A value of another kind than `value`.
inline nlohmann::json OfAnotherKind(const nlohmann::json& value)
{
    if (value.is_number()) return "1";
    if (value.is_string()) return 1;
    if (value.is_boolean()) return 1;
    if (value.is_array()) return nlohmann::json::object();
    if (value.is_object()) return nlohmann::json::array();
    return true;
}

/// Where in `root` a value may be swapped: every member, and the first `itemsPerList` items of
/// every list.
inline std::vector<nlohmann::json::json_pointer> Places(
    const nlohmann::json& root, std::size_t itemsPerList = std::numeric_limits<std::size_t>::max())
{
    using Pointer = nlohmann::json::json_pointer;
    std::vector<Pointer> places;
    const std::function<void(const nlohmann::json&, const Pointer&)> walk = [&](const nlohmann::json& at,
                                                                                const Pointer& where) {
        if (!where.empty()) places.push_back(where);
        if (at.is_object())
            for (const auto& [key, value] : at.items()) walk(value, where / key);
        else if (at.is_array())
            for (std::size_t i = 0; i < at.size() && i < itemsPerList; ++i) walk(at[i], where / i);
    };
    walk(root, Pointer());
    return places;
}

}  // namespace rgtest
