// kept_level_definition.h: each level's definition read and checked once a run: the level screen, the
// level end and the level select ask for it again at every play (the level balance thousands of times).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "levels/level_definition.h"

namespace engine {
class Resources;
}

namespace game {

/// As `LoadLevelDefinition`, the outcome (the definition, or the reason) kept in `resources` by the
/// level's text.
std::optional<LevelDetails> KeptLevelDefinition(engine::Resources& resources, const std::string& currentLevelNumber,
                                                std::string& reason);

/// As `HasLevelDefinition`, through the kept outcome.
bool HasKeptLevelDefinition(engine::Resources& resources, std::int32_t levelNumber);

}  // namespace game
