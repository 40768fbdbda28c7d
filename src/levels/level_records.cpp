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

// Converts the level definition and progress records between structs and JSON text. Reading checks
// the text's limits, parses it, insists on an object at the top, then fills the record through the
// FromJson overloads, whose field readers all go through one lookup and turn an absent or
// unsuitable value into 0 or false. Writing runs the other way, through the ToJson overloads into
// an ordered object, so the order of the assignments is the order of the keys in the text. A new
// field therefore needs a line in both directions, or it is lost on a round trip.
const Json* Member(const Json& object, const char* key)
{
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    // The pointer aims into `object`, so it must not outlive it. A key that holds JSON null still
    // counts as found.
    return it == object.end() ? nullptr : &*it;
}

// Takes JSON integers only: 3.0 and "3" both read as 0. The range is checked in 64 bits before
// narrowing, so 3000000000 gives 0 and not a wrapped negative number.
std::int32_t ReadInt(const Json& object, const char* key)
{
    const Json* value = Member(object, key);
    if (!value) return 0;
    if (value->is_number_integer()) {
        // Signed and unsigned integers alike; a number a 32-bit field cannot hold reads as absent.
        if (value->is_number_unsigned()) {
            // Unsigned values need their own branch: 18446744073709551615 fetched as a signed
            // 64-bit number would turn into -1 and pass the range check below.
            const auto number = value->get<std::uint64_t>();
            return number <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
                       ? static_cast<std::int32_t>(number)
                       : 0;
        }
        const auto number = value->get<std::int64_t>();
        return number >= std::numeric_limits<std::int32_t>::min() && number <= std::numeric_limits<std::int32_t>::max()
                   ? static_cast<std::int32_t>(number)
                   : 0;
    }
    return 0;
}

// Takes integers as well as fractions, so a pace written as 1 reads as 1.0.
float ReadFloat(const Json& object, const char* key)
{
    const Json* value = Member(object, key);
    if (!value || !value->is_number()) return 0;
    const double number = value->get<double>();
    // Written as a negated range so that NaN, which fails every comparison, also gives 0. The
    // check comes before the cast because a double beyond float's range, such as 1e39, has no
    // defined conversion.
    if (!(number >= -std::numeric_limits<float>::max() && number <= std::numeric_limits<float>::max())) return 0;
    return static_cast<float>(number);
}

// Only a literal true counts; 1 and "true" read as false.
bool ReadBool(const Json& object, const char* key)
{
    const Json* value = Member(object, key);
    return value && value->is_boolean() && value->get<bool>();
}

// A float written as the shortest decimal that reads back as the same float (0.8, not 0.800000011920929).
double ShortestDecimal(float value)
{
    char text[32];
    const auto written = compat::to_chars(text, text + sizeof text, value);
    double shortest = value;
    // For 0.8f the text is "0.8", and parsing that as a double gives the double that prints as 0.8
    // again. If either conversion fails, the plainly widened value stays.
    if (written.ec == std::errc()) compat::from_chars(text, written.ptr, shortest);
    return shortest;
}

std::string MarkKey(std::size_t number) { return "mark" + std::to_string(number); }

}  // namespace

void FromJson(const Json& json, Mark& mark)
{
    mark.score = ReadInt(json, "score");
    mark.gameSpeed = ReadFloat(json, "gameSpeed");
}

// Walks the key names mark1 to mark20, so a mark missing from the JSON ends up as score 0 and
// speed 0.
void FromJson(const Json& json, SpeedDetails& speed)
{
    for (std::size_t number = 1; number <= SpeedDetails::kMarkCount; ++number) {
        Mark& mark = speed.MarkAt(number);
        // Reset first, because a missing key skips the read and would leave the mark of an earlier
        // load in place.
        mark = Mark{};
        const std::string key = MarkKey(number);
        if (const Json* value = Member(json, key.c_str())) FromJson(*value, mark);
    }
}

void FromJson(const Json& json, LevelDetails& level)
{
    level.levelNumber = ReadInt(json, "levelNumber");
    level.levelScore = ReadInt(json, "levelScore");
    level.allowZigzag = ReadBool(json, "allowZigzag");
    level.allowFriendlyNinjas = ReadBool(json, "allowFriendlyNinjas");
    level.friendlyNinjasAppearanceChance = ReadInt(json, "friendlyNinjasAppearanceChance");
    level.allowDoubleHitNinjas = ReadBool(json, "allowDoubleHitNinjas");
    level.doubleHitNinjasAppearanceChance = ReadInt(json, "doubleHitNinjasAppearanceChance");
    // Cleared here because without a "speedDetails" key the overload that resets the marks is not
    // called.
    level.speedDetails = SpeedDetails{};
    if (const Json* speed = Member(json, "speedDetails")) FromJson(*speed, level.speedDetails);
}

void FromJson(const Json& json, PlayerLevel& entry)
{
    entry.levelNumber = ReadInt(json, "levelNumber");
    entry.levelStars = ReadInt(json, "levelStars");
}

void FromJson(const Json& json, PlayerLevels& progress)
{
    progress.Levels.clear();
    const Json* levels = Member(json, "Levels");
    if (!levels || !levels->is_array()) return;
    for (const Json& item : *levels) {
        // An item that is not an object becomes an entry of zeros here; ReadPlayerLevels refuses
        // such a list before it gets this far.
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
    // All twenty marks are written, empty ones too. Insertion order keeps mark2 ahead of mark10,
    // which sorting by name would reverse.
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
    // Made an array explicitly: a default JSON value is null, so a progress without entries would
    // otherwise be written as null instead of [].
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
    if (!engine::CheckJsonLimits(text).empty()) return std::nullopt;  // too large or too deep to parse
    const Json json = engine::ParseOrDiscarded(text);
    // Valid JSON of another kind, such as [] or 5, is refused, while {} is accepted and gives a
    // record of defaults.
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    LevelDetails level;
    FromJson(json, level);
    return level;
}

std::optional<PlayerLevels> ReadPlayerLevels(const std::string& text)
{
    if (!engine::CheckJsonLimits(text).empty()) return std::nullopt;  // too large or too deep to parse
    const Json json = engine::ParseOrDiscarded(text);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    if (const Json* levels = Member(json, "Levels")) {
        // A null "Levels" is treated like a missing one and gives empty progress. Any other value
        // that is not a list, or one stray item such as the 3 in [{}, 3], refuses the whole text,
        // so the caller can tell a foreign file from an empty record.
        if (!levels->is_null() && !levels->is_array()) return std::nullopt;
        if (levels->is_array())
            for (const Json& item : *levels)
                if (!item.is_object()) return std::nullopt;
    }
    PlayerLevels progress;
    FromJson(json, progress);
    return progress;
}

}  // namespace game
