// progress_file.cpp: reading, merging and atomically rewriting the progress file.
#include "levels/progress_file.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

#include "engine/data_folder.h"
#include "engine/log.h"
#include "ropeguard/utc_stamp.h"

namespace game {

namespace {

/// Where the file's lines go: the game's log.
using ProgressLines = std::function<void(const std::string& line)>;

// "20261223T134500Z": the moment a bad file was set aside, in UTC.
std::string Timestamp() { return ropeguard::UtcStamp("%Y%m%dT%H%M%SZ"); }

// Renames the bad file to "playerLevels.json.bad-<time>" (with "-2", "-3"... when that name is
// taken), so nothing is overwritten. False when it could not be moved.
bool SetAside(const engine::DataFolder& data, const ProgressLines& say, const std::string& why)
{
    const auto path = data.PathOf(kProgressFileName);
    if (!path) return false;
    const std::string stem = std::string(kProgressFileName) + ".bad-" + Timestamp();
    std::error_code ec;
    // The first attempt uses the bare stem, the second adds "-2", and the last tried is "-999".
    // The time has whole seconds, so two files set aside within one second need the suffix.
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const std::string name = attempt == 1 ? stem : stem + "-" + std::to_string(attempt);
        const std::filesystem::path aside = data.Root() / name;
        // A rename may replace an existing file, so a taken name has to be skipped beforehand.
        if (std::filesystem::exists(aside, ec)) continue;
        std::filesystem::rename(*path, aside, ec);
        // A failed rename ends the search at once, and its error stays in `ec` for the message
        // below.
        if (ec) break;
        say(std::string("Progress file ") + kProgressFileName + " " + why + ": kept as " + name +
            "; starting with no won levels");
        return true;
    }
    say(std::string("Progress file ") + kProgressFileName + " " + why +
        " and could not be set aside: " + (ec ? ec.message() : "no free name") + "; it is left as it is");
    return false;
}

// Carries the entries together with whether the file may be rewritten, so an empty record from a
// missing file can be told from one whose bad file is still there.
struct Progress {
    PlayerLevels record;
    /// False when a bad file is still in place: writing now would destroy it.
    bool writable = true;
};

// Keeps the first entry of each level with the highest stars any of its entries holds.
void MergeDuplicates(std::vector<PlayerLevel>& levels)
{
    // Entries (level 1, 2 stars), (level 2, 1 star), (level 1, 3 stars) become (level 1, 3 stars),
    // (level 2, 1 star).
    std::vector<PlayerLevel> merged;
    for (const PlayerLevel& entry : levels) {
        const auto same = std::find_if(merged.begin(), merged.end(),
                                       [&](const PlayerLevel& kept) { return kept.levelNumber == entry.levelNumber; });
        if (same == merged.end())
            merged.push_back(entry);
        else
            same->levelStars = std::max(same->levelStars, entry.levelStars);
    }
    levels = std::move(merged);
}

Progress Load(const engine::DataFolder& data, const ProgressLines& say)
{
    Progress progress;
    const auto path = data.PathOf(kProgressFileName);
    std::error_code ec;
    if (!path || !std::filesystem::exists(*path, ec)) return progress;
    // The game writes the file whole, into place: anything else in its place is not its own record.
    if (!std::filesystem::is_regular_file(*path, ec)) {
        progress.writable = SetAside(data, say, "is not a file");
        return progress;
    }
    const std::optional<std::string> text = data.Read(kProgressFileName);
    if (!text) {
        progress.writable = SetAside(data, say, "cannot be read");
        return progress;
    }
    if (text->empty()) {
        progress.writable = SetAside(data, say, "is empty");
        return progress;
    }
    std::optional<PlayerLevels> record = ReadPlayerLevels(*text);
    if (!record) {
        progress.writable = SetAside(data, say, "does not parse");
        return progress;
    }
    if (const std::string problem = ProgressProblem(*text); !problem.empty()) {
        progress.writable = SetAside(data, say, "is not a record of won levels (" + problem + ")");
        return progress;
    }
    progress.record = std::move(*record);
    MergeDuplicates(progress.record.Levels);
    return progress;
}

void Record(const engine::DataFolder& data, const ProgressLines& say, std::int32_t levelNumber, std::int32_t stars)
{
    Progress progress = Load(data, say);
    if (!progress.writable) {
        say("Level " + std::to_string(levelNumber) + " result not recorded: the progress file is in the way");
        return;
    }
    AddLevelResult(progress.record.Levels, levelNumber, stars);
    if (!data.WriteAtomically(kProgressFileName, WritePlayerLevels(progress.record)))
        say("Level " + std::to_string(levelNumber) + " result not recorded: " + kProgressFileName +
            " could not be written");
}

// The returned function holds a reference to the log, so it must not outlive it.
ProgressLines ToLog(engine::Log& log)
{
    return [&log](const std::string& line) { log.Line(line); };
}

}  // namespace

void AddLevelResult(std::vector<PlayerLevel>& levels, std::int32_t levelNumber, std::int32_t stars)
{
    const auto entry = std::find_if(levels.begin(), levels.end(),
                                    [&](const PlayerLevel& level) { return level.levelNumber == levelNumber; });
    if (entry == levels.end())
        levels.push_back({levelNumber, stars});
    else if (entry->levelStars < stars)
        entry->levelStars = stars;
}

std::vector<PlayerLevel> ReadProgress(const engine::DataFolder& data, engine::Log& log)
{
    // Ignores `writable`, since reading puts nothing in the file's place.
    return Load(data, ToLog(log)).record.Levels;
}

void RecordLevelResult(const engine::DataFolder& data, engine::Log& log, std::int32_t levelNumber, std::int32_t stars)
{
    Record(data, ToLog(log), levelNumber, stars);
}

}  // namespace game
