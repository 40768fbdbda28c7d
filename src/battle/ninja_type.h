// ninja_type.h: the kinds of ninja, their skins; their names go to the log.
#pragma once

#include <cstdint>

namespace game {

enum class NinjaType : std::int32_t { Normal = 0, Friendly = 1, DoubleHit = 2 };

constexpr const char* NinjaTypeName(NinjaType type)
{
    switch (type) {
    case NinjaType::Friendly: return "Friendly";
    case NinjaType::DoubleHit: return "DoubleHit";
    case NinjaType::Normal: break;
    }
    return "Normal";
}

/// The skin a ninja of `type` wears as it leaps in (a double-hit ninja wears the normal one once hit).
constexpr const char* NinjaSkin(NinjaType type)
{
    switch (type) {
    case NinjaType::Friendly: return "blue";
    case NinjaType::DoubleHit: return "red";
    case NinjaType::Normal: break;
    }
    return "skin 1";
}

}  // namespace game
