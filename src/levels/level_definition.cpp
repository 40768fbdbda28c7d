// level_definition.cpp: the level number rule, the resource path and the checks on a definition.
#include "levels/level_definition.h"

#include <string>

#include "engine/resources.h"

namespace game {

std::optional<std::int32_t> ParseLevelNumber(std::string_view text)
{
    // Only the text of a plain level number reaches the resource path: at most four digits, the
    // first not 0, so no sign, no separator and no folder can slip in.
    if (text.empty() || text.size() > 4 || text.front() == '0') return std::nullopt;
    // Cannot overflow, since four digits reach 9999 at most. "407" builds up as 4, 40, 407.
    std::int32_t number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + (c - '0');
    }
    if (number < kFirstLevelNumber || number > kLastPossibleLevelNumber) return std::nullopt;
    return number;
}

std::string LevelResourcePath(std::int32_t levelNumber) { return "Levels/level" + std::to_string(levelNumber); }

// Returns the first problem found, or an empty text when the level can be played.
// `LevelRepeatTime` and `DrawNinjaKind` rely on these checks and do not repeat them.
std::string ProblemOf(const LevelDetails& level)
{
    if (level.levelScore < 1) return "levelScore is " + std::to_string(level.levelScore) + ", below 1";
    const Mark& first = level.speedDetails.MarkAt(1);
    // `LevelRepeatTime` uses mark 1 without asking whether it is empty, so this mark may not be
    // left out as later ones may.
    if (first.score < 1) return "mark1 is not used (score " + std::to_string(first.score) + ")";
    // The chance is the N of a one-in-N draw: 4 draws from 1 to 4 and sends a friendly ninja on 1.
    // Below 1 there is nothing to draw from. It is not checked when the kind is off, as it is then
    // never read.
    if (level.allowFriendlyNinjas && level.friendlyNinjasAppearanceChance < 1)
        return "friendlyNinjasAppearanceChance is " + std::to_string(level.friendlyNinjasAppearanceChance) +
               ", below 1";
    // Checked even when friendly ninjas are allowed too, although `DrawNinjaKind` then never reads
    // this chance.
    if (level.allowDoubleHitNinjas && level.doubleHitNinjasAppearanceChance < 1)
        return "doubleHitNinjasAppearanceChance is " + std::to_string(level.doubleHitNinjasAppearanceChance) +
               ", below 1";
    for (std::size_t number = 1; number <= SpeedDetails::kMarkCount; ++number) {
        const Mark& mark = level.speedDetails.MarkAt(number);
        // A later mark with score 0 is empty and `LevelRepeatTime` skips it, so its pace does not
        // matter.
        const bool used = number == 1 || mark.score != 0;
        // Written as a negated comparison so that a NaN pace is refused too; `gameSpeed <= 0`
        // would let it through. The pace becomes the wait between attacks in `SendNinja`.
        if (used && !(mark.gameSpeed > 0))
            return "mark" + std::to_string(number) + " has no pace (gameSpeed " + std::to_string(mark.gameSpeed) + ")";
    }
    return {};
}

std::optional<LevelDetails> LoadLevelDefinition(engine::Resources& resources, const std::string& currentLevelNumber,
                                                std::string& reason)
{
    const std::optional<std::int32_t> number = ParseLevelNumber(currentLevelNumber);
    if (!number) {
        reason = "not a level number (digits only, no sign or leading zero, 1 to 9999)";
        return std::nullopt;
    }
    const std::string path = LevelResourcePath(*number);
    const std::optional<std::string> text = resources.ReadText(path + ".json");
    if (!text) {
        reason = "no definition at " + path;
        return std::nullopt;
    }
    std::string problem;
    std::optional<LevelDetails> level = ReadLevelDetails(*text, problem);
    if (!level) {
        reason = "the definition at " + path + ".json does not parse as a JSON object";
        return std::nullopt;
    }
    // A problem reported by the reader comes first; the level's values are checked only when it
    // had none.
    if (problem.empty()) problem = ProblemOf(*level);
    if (!problem.empty()) {
        reason = "the definition at " + path + ".json cannot be played: " + problem;
        return std::nullopt;
    }
    // The caller's string may still hold the reason of an earlier failure.
    reason.clear();
    return level;
}

bool HasLevelDefinition(engine::Resources& resources, std::int32_t levelNumber)
{
    std::string reason;
    // Going through text applies the same number rule, so 0, negative numbers and 10000 give false
    // without a file being read.
    return LoadLevelDefinition(resources, std::to_string(levelNumber), reason).has_value();
}

}  // namespace game
