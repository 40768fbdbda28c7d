// level_definition.h: a level's definition, loaded from the resource "Levels/level{N}" and checked
// before it is played.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "levels/level_records.h"

namespace engine {
class Resources;
}

namespace game {

/// The lowest and highest level number a definition may carry.
inline constexpr std::int32_t kFirstLevelNumber = 1;
inline constexpr std::int32_t kLastPossibleLevelNumber = 9999;

/// The level named by a "CurrentLevelNumber" text: only plain decimal digits, no sign, no leading
/// zero, from 1 to 9999; anything else names no level.
std::optional<std::int32_t> ParseLevelNumber(std::string_view text);

/// The resource path of level `levelNumber`'s definition ("Levels/level12").
std::string LevelResourcePath(std::int32_t levelNumber);

/// The definition of the level named by `currentLevelNumber`, or nothing with `reason` saying why:
/// a text that is no level number, a missing resource, a text that does not parse, or a definition
/// that cannot be played (a winning score below 1, no first mark, a chance below 1 where its flag is
/// set, a used mark with no pace).
std::optional<LevelDetails> LoadLevelDefinition(engine::Resources& resources, const std::string& currentLevelNumber,
                                                std::string& reason);

/// True when level `levelNumber` has a definition that can be played.
bool HasLevelDefinition(engine::Resources& resources, std::int32_t levelNumber);

/// Empty when `level` can be played; otherwise what is wrong with it.
std::string ProblemOf(const LevelDetails& level);

}  // namespace game
