// level_records.cpp: the level records' JSON forms.
#include "levels/level_records.h"

#include <charconv>
#include <limits>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/json_limits.h"
#include "engine/std_compat.h"

namespace game {

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

const Json* Member(const Json& object, const char* key)
{
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

/// The first field of a record that is missing or of the wrong kind, named by its path in the file
/// ("speedDetails.mark3.score"); reading goes on with the field as absent.
struct FieldProblem {
    std::string* first = nullptr;
    std::string prefix;
    void Note(const char* key, const char* what) const
    {
        if (first && first->empty()) *first = prefix + key + " " + what;
    }
    FieldProblem Within(const std::string& key) const { return {first, prefix + key + "."}; }
};

std::int32_t ReadInt(const Json& object, const char* key, const FieldProblem& problem = {})
{
    const Json* value = Member(object, key);
    if (!value) {
        problem.Note(key, "is missing");
        return 0;
    }
    if (value->is_number_integer()) {
        // Signed and unsigned integers alike; a number a 32-bit field cannot hold reads as absent.
        if (value->is_number_unsigned()) {
            const auto number = value->get<std::uint64_t>();
            if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
                return static_cast<std::int32_t>(number);
            problem.Note(key, "is out of range");
            return 0;
        }
        const auto number = value->get<std::int64_t>();
        if (number >= std::numeric_limits<std::int32_t>::min() && number <= std::numeric_limits<std::int32_t>::max())
            return static_cast<std::int32_t>(number);
        problem.Note(key, "is out of range");
        return 0;
    }
    problem.Note(key, "is not a whole number");
    return 0;
}

float ReadFloat(const Json& object, const char* key, const FieldProblem& problem = {})
{
    const Json* value = Member(object, key);
    if (!value || !value->is_number()) {
        problem.Note(key, value ? "is not a number" : "is missing");
        return 0;
    }
    const double number = value->get<double>();
    if (!(number >= -std::numeric_limits<float>::max() && number <= std::numeric_limits<float>::max())) {
        problem.Note(key, "is out of range");
        return 0;
    }
    return static_cast<float>(number);
}

bool ReadBool(const Json& object, const char* key, const FieldProblem& problem = {})
{
    const Json* value = Member(object, key);
    if (!value || !value->is_boolean()) {
        problem.Note(key, value ? "is not true or false" : "is missing");
        return false;
    }
    return value->get<bool>();
}

// A float written as the shortest decimal that reads back as the same float (0.8, not 0.800000011920929).
double ShortestDecimal(float value)
{
    char text[32];
    const auto written = compat::to_chars(text, text + sizeof text, value);
    double shortest = value;
    if (written.ec == std::errc()) compat::from_chars(text, written.ptr, shortest);
    return shortest;
}

std::string MarkKey(std::size_t number) { return "mark" + std::to_string(number); }

}  // namespace

namespace {

void ReadMark(const Json& json, Mark& mark, const FieldProblem& problem)
{
    mark.score = ReadInt(json, "score", problem);
    mark.gameSpeed = ReadFloat(json, "gameSpeed", problem);
}

void ReadSpeed(const Json& json, SpeedDetails& speed, const FieldProblem& problem)
{
    for (std::size_t number = 1; number <= SpeedDetails::kMarkCount; ++number) {
        Mark& mark = speed.MarkAt(number);
        mark = Mark{};
        const std::string key = MarkKey(number);
        // A mark left out is an unused one (as a score of 0 says); one that is there is whole.
        if (const Json* value = Member(json, key.c_str()); value && value->is_object())
            ReadMark(*value, mark, problem.Within(key));
        else if (value)
            problem.Note(key.c_str(), "is not an object");
    }
}

void ReadLevel(const Json& json, LevelDetails& level, const FieldProblem& problem)
{
    level.levelNumber = ReadInt(json, "levelNumber", problem);
    level.levelScore = ReadInt(json, "levelScore", problem);
    level.allowZigzag = ReadBool(json, "allowZigzag", problem);
    level.allowFriendlyNinjas = ReadBool(json, "allowFriendlyNinjas", problem);
    level.friendlyNinjasAppearanceChance = ReadInt(json, "friendlyNinjasAppearanceChance", problem);
    level.allowDoubleHitNinjas = ReadBool(json, "allowDoubleHitNinjas", problem);
    level.doubleHitNinjasAppearanceChance = ReadInt(json, "doubleHitNinjasAppearanceChance", problem);
    level.speedDetails = SpeedDetails{};
    if (const Json* speed = Member(json, "speedDetails"); speed && speed->is_object())
        ReadSpeed(*speed, level.speedDetails, problem.Within("speedDetails"));
    else
        problem.Note("speedDetails", speed ? "is not an object" : "is missing");
}

void ReadEntry(const Json& json, PlayerLevel& entry, const FieldProblem& problem)
{
    entry.levelNumber = ReadInt(json, "levelNumber", problem);
    entry.levelStars = ReadInt(json, "levelStars", problem);
}

}  // namespace

void FromJson(const Json& json, Mark& mark) { ReadMark(json, mark, {}); }

void FromJson(const Json& json, SpeedDetails& speed) { ReadSpeed(json, speed, {}); }

void FromJson(const Json& json, LevelDetails& level) { ReadLevel(json, level, {}); }

void FromJson(const Json& json, PlayerLevel& entry) { ReadEntry(json, entry, {}); }

void FromJson(const Json& json, PlayerLevels& progress)
{
    progress.Levels.clear();
    const Json* levels = Member(json, "Levels");
    if (!levels || !levels->is_array()) return;
    for (const Json& item : *levels) {
        PlayerLevel entry;
        FromJson(item, entry);
        progress.Levels.push_back(entry);
    }
}

OrderedJson ToJson(const Mark& mark)
{
    OrderedJson json = OrderedJson::object();
    json["score"] = mark.score;
    json["gameSpeed"] = ShortestDecimal(mark.gameSpeed);
    return json;
}

OrderedJson ToJson(const SpeedDetails& speed)
{
    OrderedJson json = OrderedJson::object();
    for (std::size_t number = 1; number <= SpeedDetails::kMarkCount; ++number)
        json[MarkKey(number)] = ToJson(speed.MarkAt(number));
    return json;
}

OrderedJson ToJson(const LevelDetails& level)
{
    OrderedJson json = OrderedJson::object();
    json["levelNumber"] = level.levelNumber;
    json["levelScore"] = level.levelScore;
    json["allowZigzag"] = level.allowZigzag;
    json["allowFriendlyNinjas"] = level.allowFriendlyNinjas;
    json["friendlyNinjasAppearanceChance"] = level.friendlyNinjasAppearanceChance;
    json["allowDoubleHitNinjas"] = level.allowDoubleHitNinjas;
    json["doubleHitNinjasAppearanceChance"] = level.doubleHitNinjasAppearanceChance;
    json["speedDetails"] = ToJson(level.speedDetails);
    return json;
}

OrderedJson ToJson(const PlayerLevel& entry)
{
    OrderedJson json = OrderedJson::object();
    json["levelNumber"] = entry.levelNumber;
    json["levelStars"] = entry.levelStars;
    return json;
}

OrderedJson ToJson(const PlayerLevels& progress)
{
    OrderedJson levels = OrderedJson::array();
    for (const PlayerLevel& entry : progress.Levels) levels.push_back(ToJson(entry));
    OrderedJson json = OrderedJson::object();
    json["Levels"] = std::move(levels);
    return json;
}

std::string WriteLevelDetails(const LevelDetails& level) { return ToJson(level).dump(); }

std::string WritePlayerLevels(const PlayerLevels& progress) { return ToJson(progress).dump(); }

std::optional<LevelDetails> ReadLevelDetails(const std::string& text)
{
    std::string problem;
    return ReadLevelDetails(text, problem);
}

std::optional<LevelDetails> ReadLevelDetails(const std::string& text, std::string& problem)
{
    problem.clear();
    if (!engine::CheckJsonLimits(text).empty()) return std::nullopt;  // too large or too deep to parse
    const Json json = engine::ParseOrDiscarded(text);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    LevelDetails level;
    ReadLevel(json, level, {&problem, ""});
    return level;
}

std::optional<PlayerLevels> ReadPlayerLevels(const std::string& text)
{
    if (!engine::CheckJsonLimits(text).empty()) return std::nullopt;  // too large or too deep to parse
    const Json json = engine::ParseOrDiscarded(text);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    if (const Json* levels = Member(json, "Levels")) {
        if (!levels->is_null() && !levels->is_array()) return std::nullopt;
        if (levels->is_array())
            for (const Json& item : *levels)
                if (!item.is_object()) return std::nullopt;
    }
    PlayerLevels progress;
    FromJson(json, progress);
    return progress;
}

std::string ProgressProblem(const std::string& text)
{
    const Json json = engine::ParseOrDiscarded(text);
    const Json* levels = Member(json, "Levels");
    if (!levels || !levels->is_array()) return levels ? "\"Levels\" is not a list" : "\"Levels\" is missing";
    std::string problem;
    for (std::size_t i = 0; i < levels->size() && problem.empty(); ++i) {
        PlayerLevel entry;
        ReadEntry((*levels)[i], entry, {&problem, "Levels[" + std::to_string(i) + "]."});
        if (problem.empty() && entry.levelNumber < 1)
            problem = "Levels[" + std::to_string(i) + "].levelNumber is " + std::to_string(entry.levelNumber);
        if (problem.empty() && (entry.levelStars < 1 || entry.levelStars > 3))
            problem = "Levels[" + std::to_string(i) + "].levelStars is " + std::to_string(entry.levelStars);
    }
    return problem;
}

}  // namespace game
