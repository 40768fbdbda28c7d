// kept_level_definition.cpp: the outcome of one level's reading, kept by the resources.
#include "levels/kept_level_definition.h"

#include "engine/resources.h"

namespace game {

namespace {

// Holds failures as well as successes, so a level that cannot be played keeps its reason for later
// calls.
struct LevelReading {
    std::optional<LevelDetails> level;
    std::string reason;
};

}  // namespace

std::optional<LevelDetails> KeptLevelDefinition(engine::Resources& resources, const std::string& currentLevelNumber,
                                                std::string& reason)
{
    const LevelReading& reading = resources.Kept<LevelReading>("level definition " + currentLevelNumber, [&] {
        LevelReading made;
        made.level = LoadLevelDefinition(resources, currentLevelNumber, made.reason);
        return made;
    });
    // Copied on every call, not just the one that read the level; a playable level overwrites the
    // caller's old reason with an empty one.
    reason = reading.reason;
    return reading.level;
}

bool HasKeptLevelDefinition(engine::Resources& resources, std::int32_t levelNumber)
{
    std::string reason;
    // The number's plain decimal text shares its entry with a level screen asking for the same
    // text.
    return KeptLevelDefinition(resources, std::to_string(levelNumber), reason).has_value();
}

}  // namespace game
