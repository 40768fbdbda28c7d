// level_records.h: the level definition and progress records, read from and written to JSON with their
// keys in declared order; absent keys read as 0, false or empty and unknown keys are ignored.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace game {

/// One speed mark: the pace of attacks up to and including a score.
struct Mark {
    /// The highest score at which this mark's pace applies; for mark2 to mark20, 0 leaves it empty.
    std::int32_t score = 0;
    /// Game seconds between two ninja attacks while this mark applies.
    float gameSpeed = 0;
    friend bool operator==(const Mark&, const Mark&) = default;
};

/// The twenty speed marks of a level, mark1 to mark20; every one is present once loaded.
struct SpeedDetails {
    static constexpr std::size_t kMarkCount = 20;
    std::array<Mark, kMarkCount> marks{};
    /// mark1 is `Mark(1)`, mark20 is `Mark(20)`.
    Mark& MarkAt(std::size_t number) { return marks.at(number - 1); }
    const Mark& MarkAt(std::size_t number) const { return marks.at(number - 1); }
    friend bool operator==(const SpeedDetails&, const SpeedDetails&) = default;
};

/// One level definition ("Levels/level{N}" under assets/).
struct LevelDetails {
    /// Kept for the file's authors; the game takes the level from "CurrentLevelNumber".
    std::int32_t levelNumber = 0;
    /// The score that wins the level; at least 1.
    std::int32_t levelScore = 0;
    bool allowZigzag = false;
    bool allowFriendlyNinjas = false;
    /// N of the one-in-N draw, made for each attack, that sends a friendly ninja.
    std::int32_t friendlyNinjasAppearanceChance = 0;
    /// Consulted only when friendly ninjas are not allowed.
    bool allowDoubleHitNinjas = false;
    /// N of the one-in-N draw, made for each attack, that sends a double-hit ninja.
    std::int32_t doubleHitNinjasAppearanceChance = 0;
    SpeedDetails speedDetails;
    friend bool operator==(const LevelDetails&, const LevelDetails&) = default;
};

/// One won level in the progress file.
struct PlayerLevel {
    std::int32_t levelNumber = 0;
    /// The best number of stars earned in it, 1 to 3.
    std::int32_t levelStars = 0;
    friend bool operator==(const PlayerLevel&, const PlayerLevel&) = default;
};

/// The progress file's record: every won level, in the order first won.
struct PlayerLevels {
    std::vector<PlayerLevel> Levels;
    friend bool operator==(const PlayerLevels&, const PlayerLevels&) = default;
};

// Records to and from JSON objects. Reading never throws: a value of the wrong kind, or a number
// outside the 32-bit range, reads as absent.
void FromJson(const nlohmann::json& json, Mark& mark);
void FromJson(const nlohmann::json& json, SpeedDetails& speed);
void FromJson(const nlohmann::json& json, LevelDetails& level);
void FromJson(const nlohmann::json& json, PlayerLevel& entry);
void FromJson(const nlohmann::json& json, PlayerLevels& progress);

nlohmann::ordered_json ToJson(const Mark& mark);
nlohmann::ordered_json ToJson(const SpeedDetails& speed);
nlohmann::ordered_json ToJson(const LevelDetails& level);
nlohmann::ordered_json ToJson(const PlayerLevel& entry);
nlohmann::ordered_json ToJson(const PlayerLevels& progress);

/// Compact text: no spaces, no line breaks, keys in declared order.
std::string WriteLevelDetails(const LevelDetails& level);
std::string WritePlayerLevels(const PlayerLevels& progress);

/// The record in `text`, or nothing when the text is not JSON or not an object.
std::optional<LevelDetails> ReadLevelDetails(const std::string& text);
/// The same, with `problem` naming the first field that is missing or of the wrong kind
/// ("speedDetails.mark3.score is missing"), empty when every field is there.
std::optional<LevelDetails> ReadLevelDetails(const std::string& text, std::string& problem);
/// The record in `text`, or nothing when the text is not JSON, not an object, or holds a "Levels"
/// that is not a list of objects (a file we did not write, to be kept rather than overwritten).
std::optional<PlayerLevels> ReadPlayerLevels(const std::string& text);
/// What is wrong with a progress file that `ReadPlayerLevels` takes: no "Levels" list, or an entry
/// with a field missing, of the wrong kind or out of range ("Levels[2].levelStars is 7"); empty
/// when it is the game's own.
std::string ProgressProblem(const std::string& text);

}  // namespace game
