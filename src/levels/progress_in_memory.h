// progress_in_memory.h: the won levels of a run that keeps them in memory only (the balance's runs):
// nobody's progress, so nothing written, read back or flushed after each win. A player's run has none
// of it and keeps its progress in the file.
#pragma once

#include <cstdint>
#include <vector>

#include "levels/level_records.h"

namespace engine {
class Engine;
class Log;
}  // namespace engine

namespace game {

class ProgressInMemory {
public:
    const std::vector<PlayerLevel>& Levels() const { return levels; }
    /// Adds a new level at the end, or raises its stars in place: the file's rule.
    void Record(std::int32_t levelNumber, std::int32_t stars);

private:
    std::vector<PlayerLevel> levels;
};

/// The won levels: the run's kept progress when the engine provides one, the progress file otherwise.
std::vector<PlayerLevel> ReadProgress(const engine::Engine& engine, engine::Log& log);

/// Records a won level where `ReadProgress` reads it.
void RecordLevelResult(const engine::Engine& engine, engine::Log& log, std::int32_t levelNumber, std::int32_t stars);

}  // namespace game
