// cross_origin.h: --allow-origin: the pages of other origins that may call the service from a
// browser (CORS), so that one service can host the game and the best score another site uses.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scored {

/// An origin as --allow-origin takes it: "*" or scheme://host[:port], lower-cased, without a path;
/// nothing when it is not one.
std::optional<std::string> NormalOrigin(std::string_view text);

/// The value of Access-Control-Allow-Origin for a request whose Origin field is `origin`: the origin
/// itself when it is allowed (or "*" when any is), empty otherwise.
std::string AllowedOrigin(const std::vector<std::string>& allowed, std::string_view origin);

/// What a preflight (OPTIONS with Access-Control-Request-Method) may be told about a path.
inline constexpr const char* kCrossOriginHeaders = "Content-Type, X-Ropeguard-Replay";
inline constexpr const char* kCrossOriginMaxAge = "600";

}  // namespace scored
