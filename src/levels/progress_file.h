// progress_file.h: the player's won levels in "playerLevels.json" in the data folder: read, and
// updated after each won level. A file we cannot read is set aside, never lost.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "levels/level_records.h"

namespace engine {
class DataFolder;
class Log;
}  // namespace engine

namespace game {

/// The progress file's name inside the data folder.
inline constexpr const char* kProgressFileName = "playerLevels.json";

/// The won levels in file order; empty when there is no file or its text is empty. A file that cannot
/// be read or parsed is renamed aside with a timestamp (one log line) and reads as empty. Two entries
/// for one level read as one, in the first one's place, with the higher stars.
std::vector<PlayerLevel> ReadProgress(const engine::DataFolder& data, engine::Log& log);

/// Adds a won level to `levels`: appended when the level is new, its stars raised in place when they
/// beat the ones held.
void AddLevelResult(std::vector<PlayerLevel>& levels, std::int32_t levelNumber, std::int32_t stars);

/// Records a won level: appends (levelNumber, stars) when the level is new, raises its stars in place
/// when they beat the stored ones, and rewrites the whole file atomically either way. When the file
/// cannot be written, or a bad file cannot be set aside, one line says so and the old file stays.
/// The game runs it on the main thread, at the end of a won level: the win is on disk before the level
/// end screen shows it.
void RecordLevelResult(const engine::DataFolder& data, engine::Log& log, std::int32_t levelNumber, std::int32_t stars);

}  // namespace game
