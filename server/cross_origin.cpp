// cross_origin.cpp: origins compared as the browser sends them, after the same normalising.
#include "cross_origin.h"

#include <algorithm>
#include <cctype>

namespace scored {

std::optional<std::string> NormalOrigin(std::string_view text)
{
    if (text == "*") return std::string(text);
    std::string origin(text);
    if (origin.ends_with('/')) origin.pop_back();
    std::transform(origin.begin(), origin.end(), origin.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto scheme = origin.find("://");
    if (scheme == std::string::npos || scheme == 0) return std::nullopt;
    const std::string_view rest = std::string_view(origin).substr(scheme + 3);
    if (rest.empty()) return std::nullopt;
    for (char c : std::string_view(origin).substr(0, scheme))
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return std::nullopt;
    for (char c : rest)  // a host (a name, IPv4 or [IPv6]) and a port: no path, query, user or space
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.' && c != ':' && c != '[' && c != ']')
            return std::nullopt;
    return origin;
}

std::string AllowedOrigin(const std::vector<std::string>& allowed, std::string_view origin)
{
    if (origin.empty() || allowed.empty()) return {};
    if (std::find(allowed.begin(), allowed.end(), "*") != allowed.end()) return "*";
    const auto normal = NormalOrigin(origin);
    if (!normal || *normal == "*") return {};
    return std::find(allowed.begin(), allowed.end(), *normal) != allowed.end() ? std::string(origin) : std::string();
}

}  // namespace scored
