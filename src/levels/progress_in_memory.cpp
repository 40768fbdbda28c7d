// progress_in_memory.cpp: the kept progress, or the file when the run keeps none.
#include "levels/progress_in_memory.h"

#include "engine/engine.h"
#include "levels/progress_file.h"

namespace game {

void ProgressInMemory::Record(std::int32_t levelNumber, std::int32_t stars)
{
    // Shares the file's merge function, so both stores agree: with level 3 held at 2 stars, a win
    // with 1 changes nothing.
    AddLevelResult(levels, levelNumber, stars);
}

std::vector<PlayerLevel> ReadProgress(const engine::Engine& engine, engine::Log& log)
{
    // Returns a copy, so later wins don't show in it.
    if (const auto* kept = engine.Service<ProgressInMemory>()) return kept->Levels();
    return ReadProgress(engine.Data(), log);
}

void RecordLevelResult(const engine::Engine& engine, engine::Log& log, std::int32_t levelNumber, std::int32_t stars)
{
    // Must test for the same service as `ReadProgress`, or wins would land where no read finds
    // them.
    if (auto* kept = engine.Service<ProgressInMemory>())
        kept->Record(levelNumber, stars);
    else
        RecordLevelResult(engine.Data(), log, levelNumber, stars);
}

}  // namespace game
