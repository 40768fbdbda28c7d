// hostile_files_test.cpp: the clip, skeleton, level and progress readers and the nesting check against files made to
// hurt: deep nesting, numbers no file can mean, lists that are not lists, too many bones.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/clip.h"
#include "engine/json_limits.h"
#include "engine/skeleton_data.h"
#include "levels/level_records.h"

namespace rgtest {
namespace {

// Feeds broken or oversized JSON text straight to the engine's and the game's readers, with no
// screen booted. Most bad inputs are rows of a table: each pairs a text with words its error must
// contain, and a parameterised test per reader demands a null result and those words. The limit
// check and the one-walk member lookup, which take JSON before or after parsing, are tested
// directly. The level readers give no error text, so there only an empty result is checked.
struct HostileFile {
    std::string name;
    std::string text;
    std::string problem;  // what the error must say
};

// GoogleTest finds this by the argument's namespace. Printing the name alone keeps texts of up to
// 400,000 characters out of failure messages.
void PrintTo(const HostileFile& c, std::ostream* out) { *out << c.name; }
// GoogleTest needs these names unique within a suite and made of letters, digits or underscores,
// so a new row's name must be too.
std::string Named(const testing::TestParamInfo<HostileFile>& tested) { return tested.param.name; }

// Gives `depth` opening brackets and as many closing ones, so Nested(64) is 128 characters of
// valid JSON.
std::string Nested(int depth)
{
    return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
}

// The limit is inclusive: 64 levels pass with an empty message and 65 are refused.
TEST(JsonLimits, CountsNestingOutsideStringsOnly)
{
    EXPECT_EQ(engine::CheckJsonLimits(Nested(64)), "");
    EXPECT_EQ(engine::CheckJsonLimits(Nested(65)), "nests deeper than 64 levels");
    EXPECT_EQ(engine::CheckJsonLimits("{\"a\": \"" + std::string(500, '[') + "\"}"), "");
    // A scan that took the escaped quote for the string's end would count the 500 brackets after
    // it and refuse this text.
    EXPECT_EQ(engine::CheckJsonLimits("{\"a\": \"\\\"" + std::string(500, '[') + "\"}"), "");  // an escaped quote
    // Spaces do not nest, so only the size, one byte over the limit, can be what is refused here.
    EXPECT_NE(engine::CheckJsonLimits(std::string(engine::kMaxJsonBytes + 1, ' ')), "");
}

TEST(JsonLimits, FindsInOneWalkTheMembersEachLookupFinds)
{
    // Names that share a start, members not asked for before, between and after, and no object at all.
    const std::array<std::string_view, 6> keys = {"a", "ab", "abc", "b", "m", "size"};
    // The null under "b" is a member that exists, so its pointer must be found; only an absent
    // name gives nullptr.
    for (const char* text : {R"({"a":1,"abc":[2],"aa":0,"b":null,"zz":true,"size":{"w":3}})", R"({"ab":"x","m":false})",
                             R"({"0":1,"zz":2})", "{}", "[1,2]", "7"}) {
        const nlohmann::json object = nlohmann::json::parse(text);
        // Left uninitialised, so FindMembers has to write every slot, misses included, for the
        // checks below to hold.
        std::array<const nlohmann::json*, keys.size()> found;
        engine::FindMembers(object, keys, found);
        for (std::size_t k = 0; k < keys.size(); ++k) {
            // Addresses are compared, not values: both lookups must reach the same element inside
            // `object`. The copy to a string supplies the terminating zero a string_view does not
            // promise.
            const nlohmann::json& looked = engine::Member(object, std::string(keys[k]).c_str());
            if (object.is_object() && object.contains(keys[k]))
                EXPECT_EQ(found[k], &looked) << text << " " << keys[k];
            else
                EXPECT_EQ(found[k], nullptr) << text << " " << keys[k];
        }
    }
}

class HostileClips : public testing::TestWithParam<HostileFile> {};

TEST_P(HostileClips, AreRefusedWithTheirProblem)
{
    std::string error;
    EXPECT_EQ(engine::ParseClip(GetParam().text, error), nullptr);
    // A substring match, so the message may say more around it. An empty `problem` would match
    // anything, so each row needs one.
    EXPECT_NE(error.find(GetParam().problem), std::string::npos) << error;
}

// The numbers fail at different stages: 1e999 overflows a double and is refused as JSON, while
// 1e39 parses but is beyond a float's largest value, about 3.4e38. A key is a time and then a
// value, so [-1, 0] fails on its time and [0, 1e39] on its value.
INSTANTIATE_TEST_SUITE_P(Files, HostileClips,
                         testing::Values(
                             // 400 KB of nesting crashed the release build.
                             HostileFile{"DeepNesting", "{\"tracks\": " + Nested(200000) + "}", "nests deeper than 64"},
                             HostileFile{"InfiniteLength", R"({"length": 1e999})", "not JSON"},
                             HostileFile{"LengthOfYears", R"({"length": 1e9})", "\"length\" is out of range"},
                             HostileFile{"NegativeTime", R"({"tracks": [{"property": "x", "keys": [[-1, 0]]}]})",
                                         "\"time\" is out of range"},
                             HostileFile{"HugeValue", R"({"tracks": [{"property": "x", "keys": [[0, 1e39]]}]})",
                                         "\"x\" is out of range"},
                             HostileFile{"TracksNotAList", R"({"tracks": 5})", "\"tracks\" is not a list"},
                             HostileFile{"EventTimeText", R"({"events": [{"time": "soon", "operation": "Go"}]})",
                                         "\"time\" is not a number"}),
                         Named);

class HostileSkeletons : public testing::TestWithParam<HostileFile> {};

TEST_P(HostileSkeletons, AreRefusedWithTheirProblem)
{
    std::string error;
    EXPECT_EQ(engine::ParseSkeleton(GetParam().text, error), nullptr);
    EXPECT_NE(error.find(GetParam().problem), std::string::npos) << error;
}

// Each bone gets a distinct name, b0, b1 and so on, so a repeated name cannot be the reason for a
// refusal.
std::string ManyBones(int count)
{
    std::string bones = "{\"bones\": [";
    for (int i = 0; i < count; ++i) {
        if (i) bones += ',';
        bones += "{\"name\": \"b" + std::to_string(i) + "\"}";
    }
    return bones + "]}";
}

// Apart from the fault under test the documents are kept whole, with a root bone and a slot where
// one is needed, so that the expected problem is the one met. ManyBones(1025) is one bone past the
// limit.
INSTANTIATE_TEST_SUITE_P(
    Files, HostileSkeletons,
    testing::Values(
        HostileFile{"DeepNesting", "{\"bones\": " + Nested(5000) + "}", "nests deeper than 64"},
        HostileFile{"HugeAttachment",
                    R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
                        "skins": {"default": {"s": {"a": {"image": "i", "width": 1e9, "height": 1e9}}}}})",
                    "\"width\" is out of range"},
        HostileFile{"HugeScale", R"({"bones": [{"name": "root", "scaleX": 1e300}]})", "\"scaleX\" is out of range"},
        HostileFile{"NegativeKeyTime",
                    R"({"bones": [{"name": "root"}], "animations": {"a": {"bones": {"root": {"rotate": [[-5, 1]]}}}}})",
                    "\"time\" is out of range"},
        HostileFile{"SkinsNotAnObject", R"({"bones": [{"name": "root"}], "skins": []})", "\"skins\" is not an object"},
        HostileFile{"TooManyBones", ManyBones(1025), "more than 1024 bones"}),
    Named);

TEST(HostileLevelFiles, NestingPastTheLimitReadsAsNoFile)
{
    // The readers treat such text as unreadable: the progress file is set aside, the level refused.
    EXPECT_FALSE(game::ReadLevelDetails("{\"speed\": " + Nested(100000) + "}"));
    EXPECT_FALSE(game::ReadPlayerLevels("{\"Levels\": [" + Nested(100000) + "]}"));
    // The same "Levels" list with a plain record is accepted, which shows that the refusal above
    // comes from the nesting and not from the shape of the file.
    EXPECT_TRUE(game::ReadPlayerLevels(R"({"Levels": [{"levelNumber": 1, "levelStars": 3}]})"));
}

}  // namespace
}  // namespace rgtest
