// level_files_test.cpp: the progress file's texts and merge rules, a bad progress file kept aside, its
// writer's order and lines, the level records' JSON forms, the level number rule and the definitions
// that cannot be played.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data_folder.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "levels/kept_level_definition.h"
#include "levels/level_definition.h"
#include "levels/level_records.h"
#include "levels/progress_file.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using game::PlayerLevel;

// Gives each progress test its own temporary folder, a data folder over it and a log whose lines
// are captured, so a test can check both the bytes on disk and what was said about them.
class ProgressFile : public testing::Test {
protected:
    ProgressFile()
    {
        // The sink gets a view of the line, so it is copied into a string that outlasts the call.
        // Tests then count these copies: a good file must add none, a bad one exactly one.
        log.AddSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    // Puts the text in place without going through the code under test, so a test can start from
    // bytes the writer would not produce.
    void Store(const std::string& text) const { folder.Write("playerLevels.json", text); }
    std::string Stored() const { return ReadWhole(folder / "playerLevels.json"); }
    // Opened in binary so that line ends come back untranslated; one of the bad files holds \r\n
    // and is compared byte for byte. A file that cannot be opened reads as an empty string, the
    // same as an empty file.
    static std::string ReadWhole(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    /// The files set aside, "playerLevels.json.bad-<time>...".
    std::vector<fs::path> SetAside() const
    {
        // Directory iteration has no promised order, so callers take front() only after checking
        // that exactly one was found.
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            if (entry.path().filename().string().starts_with("playerLevels.json.bad-")) found.push_back(entry.path());
        return found;
    }

    // Must stay declared before the data folder, whose initializer takes its path from here;
    // members are built in declaration order.
    rgtest::TempFolder folder;
    engine::DataFolder data{folder.Path()};
    engine::Log log{{}, false};
    std::vector<std::string> lines;
};

// One win recorded over a given starting file, with the exact text expected afterwards.
struct RecordCase {
    const char* name;
    // An empty string would not do for "no file": it would store a file of no bytes, which counts
    // as a bad file rather than a missing one.
    const char* before;  // nullptr: no file
    int level;
    int stars;
    const char* after;
};

// Takes the parameter through WithParamInterface because ProgressFile already derives from
// testing::Test; TestWithParam would bring in that base a second time.
class Recording : public ProgressFile, public testing::WithParamInterface<RecordCase> {};

TEST_P(Recording, WritesExactlyTheseBytes)
{
    const RecordCase& c = GetParam();
    if (c.before) Store(c.before);
    // Reads the old entries, merges the win and writes the file anew, so the comparison below
    // covers key order, spacing and the lack of a final newline as well as the values.
    game::RecordLevelResult(data, log, c.level, c.stars);
    EXPECT_EQ(Stored(), c.after);
    EXPECT_TRUE(SetAside().empty());
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(lines.empty()) << lines.front();
}

// The merge keeps the higher stars, leaves an entry where it first stood and puts a new level at
// the end. In the last case the entries 2:1, 1:1, 2:3 fold to 2:3, 1:1, and the win on level 1
// with two stars then gives 2:3, 1:2. Unknown keys are lost because only the known fields are
// written back.
INSTANTIATE_TEST_SUITE_P(
    Progress, Recording,
    testing::Values(
        RecordCase{"NoFileCreatesIt", nullptr, 3, 2, R"({"Levels":[{"levelNumber":3,"levelStars":2}]})"},
        RecordCase{"TwoWinsInOrder", R"({"Levels":[{"levelNumber":1,"levelStars":3}]})", 2, 2,
                   R"({"Levels":[{"levelNumber":1,"levelStars":3},{"levelNumber":2,"levelStars":2}]})"},
        RecordCase{"FewerStarsKeepTheBest", R"({"Levels":[{"levelNumber":1,"levelStars":3}]})", 1, 2,
                   R"({"Levels":[{"levelNumber":1,"levelStars":3}]})"},
        RecordCase{"MoreStarsRiseInPlace",
                   R"({"Levels":[{"levelNumber":1,"levelStars":2},{"levelNumber":2,"levelStars":1}]})", 1, 3,
                   R"({"Levels":[{"levelNumber":1,"levelStars":3},{"levelNumber":2,"levelStars":1}]})"},
        RecordCase{
            "NewLevelAppendsWhateverItsNumber",
            R"({"Levels":[{"levelNumber":1,"levelStars":3},{"levelNumber":2,"levelStars":1},{"levelNumber":3,"levelStars":2}]})",
            5, 1,
            R"({"Levels":[{"levelNumber":1,"levelStars":3},{"levelNumber":2,"levelStars":1},{"levelNumber":3,"levelStars":2},{"levelNumber":5,"levelStars":1}]})"},
        RecordCase{"UnknownKeysAreDropped",
                   "{ \"Levels\" : [ {\"levelStars\": 2, \"levelNumber\": 4, \"when\": \"today\"} ],\n \"theme\": 7 }",
                   4, 1, R"({"Levels":[{"levelNumber":4,"levelStars":2}]})"},
        RecordCase{
            "TwoEntriesForOneLevelBecomeOne",
            R"({"Levels":[{"levelNumber":2,"levelStars":1},{"levelNumber":1,"levelStars":1},{"levelNumber":2,"levelStars":3}]})",
            1, 2, R"({"Levels":[{"levelNumber":2,"levelStars":3},{"levelNumber":1,"levelStars":2}]})"}),
    [](const testing::TestParamInfo<RecordCase>& tested) { return std::string(tested.param.name); });

// A missing file is the normal state before the first win and reads as no entries. Entries are not
// sorted: level 2 stands first in the file and comes first in the result.
TEST_F(ProgressFile, ReadsNothingWithoutAFileAndEntriesInFileOrder)
{
    EXPECT_TRUE(game::ReadProgress(data, log).empty());
    Store(R"({"Levels":[{"levelNumber":2,"levelStars":1},{"levelNumber":1,"levelStars":3}]})");
    EXPECT_EQ(game::ReadProgress(data, log), (std::vector<PlayerLevel>{{2, 1}, {1, 3}}));
    // The writer goes through this temporary name; reading must leave nothing there.
    EXPECT_FALSE(fs::exists(folder / "playerLevels.json.tmp"));
}

// Duplicates are folded on reading too, not just when a win is recorded: level 1 appears with 1
// star and later with 3, and comes back once, in first place, with 3.
TEST_F(ProgressFile, TwoEntriesForOneLevelReadAsTheFirstPlaceWithTheHigherStars)
{
    Store(
        R"({"Levels":[{"levelNumber":1,"levelStars":1},{"levelNumber":2,"levelStars":2},{"levelNumber":1,"levelStars":3}]})");
    EXPECT_EQ(game::ReadProgress(data, log), (std::vector<PlayerLevel>{{1, 3}, {2, 2}}));
}

// The parameter is a C string, so a case cannot hold a zero byte: the conversion to std::string
// would stop there.
class BadProgress : public ProgressFile, public testing::WithParamInterface<const char*> {};

// Reading alone moves the bad file away and logs one line that names both the file and its new
// name. The place is then free, so the win that follows finds no file and creates one.
TEST_P(BadProgress, IsKeptAsideReadAsEmptyAndTheNextWinStartsAFreshFile)
{
    const std::string bad = GetParam();
    Store(bad);
    EXPECT_TRUE(game::ReadProgress(data, log).empty());
    // An ASSERT, because the next lines call front(), which is undefined on an empty vector.
    ASSERT_EQ(SetAside().size(), 1u);
    EXPECT_EQ(ReadWhole(SetAside().front()), bad) << "the old file is kept whole";
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("playerLevels.json"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(SetAside().front().filename().string()), std::string::npos) << lines[0];

    game::RecordLevelResult(data, log, 1, 3);
    EXPECT_EQ(Stored(), R"({"Levels":[{"levelNumber":1,"levelStars":3}]})");
    // Still one: recording the win found nothing bad to set aside.
    EXPECT_EQ(SetAside().size(), 1u);
}

// The name of a file set aside carries a time, so two in quick succession can ask for the same
// name; the second must not replace the first. Here recording a win does the setting aside itself,
// with no read before it.
TEST_F(ProgressFile, ASecondBadFileInTheSameSecondIsKeptBesideTheFirst)
{
    Store("{broken");
    game::RecordLevelResult(data, log, 1, 3);
    // Overwrites the file the first win had just made, which is why level 1 is absent from the
    // final text.
    Store("[]");
    game::RecordLevelResult(data, log, 2, 1);
    EXPECT_EQ(SetAside().size(), 2u);
    EXPECT_EQ(Stored(), R"({"Levels":[{"levelNumber":2,"levelStars":1}]})");
}

// One bad entry condemns the whole file. The cases run from text that does not parse, through a
// wrong root or a missing or wrongly typed Levels, to entries with a field missing, of the wrong
// kind or out of range, such as 9 stars or level 0. An empty file and a bare {} are bad as well,
// unlike a file that is not there.
INSTANTIATE_TEST_SUITE_P(Progress, BadProgress,
                         testing::Values("{\"Levels\":[{\"levelNumber\":1,\"levelStars\":3}", "not json at all",
                                         "[{\"levelNumber\":1}]", "{\"Levels\":5}", "{\"Levels\":[1,2]}",
                                         "\x89PNG\r\n\x1a\n", "", "{}", "{\"other\":[1,2]}",
                                         "{\"Levels\":[{\"levelNumber\":\"1\",\"levelStars\":3}]}",
                                         "{\"Levels\":[{\"levelNumber\":1}]}",
                                         "{\"Levels\":[{\"levelNumber\":1,\"levelStars\":9}]}",
                                         "{\"Levels\":[{\"levelNumber\":0,\"levelStars\":1}]}"));

// A directory under the file's name can be neither read as progress nor replaced by a new file, so
// it is moved away like a bad file and the next win can be written.
TEST_F(ProgressFile, AFolderInItsPlaceIsSetAsideWithOneLine)
{
    fs::create_directory(folder.Path() / "playerLevels.json");
    EXPECT_TRUE(game::ReadProgress(data, log).empty());
    ASSERT_EQ(SetAside().size(), 1u);
    EXPECT_TRUE(fs::is_directory(SetAside().front())) << "kept as it was";
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("playerLevels.json is not a file"), std::string::npos) << lines[0];
    game::RecordLevelResult(data, log, 1, 3);
    EXPECT_EQ(Stored(), R"({"Levels":[{"levelNumber":1,"levelStars":3}]})");
}

// The index in the message counts from 0, so Levels[1] is the second entry. The good first entry
// is not salvaged: the result is empty.
TEST_F(ProgressFile, AWrongFieldIsNamedInTheLine)
{
    Store(R"({"Levels":[{"levelNumber":1,"levelStars":3},{"levelNumber":2,"levelStars":"two"}]})");
    EXPECT_TRUE(game::ReadProgress(data, log).empty());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Levels[1].levelStars is not a whole number"), std::string::npos) << lines[0];
}

TEST_F(ProgressFile, AFileThatCannotBeWrittenKeepsTheOldOneAndSaysSo)
{
    Store(R"({"Levels":[{"levelNumber":1,"levelStars":1}]})");
    fs::create_directory(folder / "playerLevels.json.tmp");  // the temporary file cannot be made
    // A plain remove deletes an empty directory but fails on one with something inside, so this
    // entry keeps the obstacle in place even if the writer clears old leftovers first.
    fs::create_directory(folder / "playerLevels.json.tmp" / "x");
    game::RecordLevelResult(data, log, 1, 3);
    // The new text goes to the temporary file first, so a failure there leaves the old progress
    // whole: still 1 star, not 3 and not an empty file.
    EXPECT_EQ(Stored(), R"({"Levels":[{"levelNumber":1,"levelStars":1}]})");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("not recorded"), std::string::npos) << lines[0];
}

// Fixes the exact JSON form: keys in declared order, no spaces, and all 20 marks written even when
// only two are used.
TEST(LevelRecords, WriteTheirKeysInDeclaredOrderCompactly)
{
    game::LevelDetails level;
    level.levelNumber = 7;
    level.levelScore = 12;
    level.allowZigzag = true;
    level.friendlyNinjasAppearanceChance = 4;
    level.speedDetails.MarkAt(1) = {5, 1.5f};
    // 0.8 has no exact float value; it must be written in the short form 0.8, not as the longer
    // digits it shows once widened to double.
    level.speedDetails.MarkAt(2) = {12, 0.8f};
    std::string expected =
        R"({"levelNumber":7,"levelScore":12,"allowZigzag":true,"allowFriendlyNinjas":false,)"
        R"("friendlyNinjasAppearanceChance":4,"allowDoubleHitNinjas":false,"doubleHitNinjasAppearanceChance":0,)"
        R"("speedDetails":{"mark1":{"score":5,"gameSpeed":1.5},"mark2":{"score":12,"gameSpeed":0.8})";
    for (int k = 3; k <= 20; ++k) expected += ",\"mark" + std::to_string(k) + "\":{\"score\":0,\"gameSpeed\":0.0}";
    // Closes speedDetails and then the level itself.
    expected += "}}";
    EXPECT_EQ(game::WriteLevelDetails(level), expected);
    // Reading the text back must give an equal record, so no field is lost or rounded on the way.
    EXPECT_EQ(game::ReadLevelDetails(expected), level);
}

// The record reader alone is lenient: absent, wrongly typed or out-of-range values become zero or
// false, and unknown keys such as mark21 and bonus are passed over. Refusing such a file is the
// work of LoadLevelDefinition, which the mutated level tests cover.
TEST(LevelRecords, AbsentKeysReadAsZeroAndEveryMarkIsThere)
{
    const auto level = game::ReadLevelDetails(
        R"({"levelScore":9,"allowZigzag":"yes","speedDetails":{"mark1":{"score":3,"gameSpeed":2},)"
        R"("mark2":{"score":6},"mark3":{"gameSpeed":1.25},"mark4":{"score":9,"gameSpeed":0.75},"mark21":{"score":1}},)"
        R"("levelNumber":99999999999,"bonus":[1]})");
    ASSERT_TRUE(level);
    EXPECT_EQ(level->levelScore, 9);
    // 99999999999 is above 2147483647, the highest 32-bit signed value; it is neither cut down nor
    // wrapped.
    EXPECT_EQ(level->levelNumber, 0) << "a number outside 32 bits reads as absent";
    EXPECT_FALSE(level->allowZigzag) << "a flag of another kind reads as absent";
    // The pace is given as the whole number 2, which is accepted where a fraction is expected.
    EXPECT_EQ(level->speedDetails.MarkAt(1), (game::Mark{3, 2.0f}));
    EXPECT_EQ(level->speedDetails.MarkAt(2), (game::Mark{6, 0.0f}));
    EXPECT_EQ(level->speedDetails.MarkAt(3), (game::Mark{0, 1.25f}));
    EXPECT_EQ(level->speedDetails.MarkAt(4), (game::Mark{9, 0.75f}));
    for (std::size_t k = 5; k <= 20; ++k) EXPECT_EQ(level->speedDetails.MarkAt(k), game::Mark{}) << k;
    const auto bare = game::ReadLevelDetails("{}");
    ASSERT_TRUE(bare);
    EXPECT_EQ(*bare, game::LevelDetails{});
}

struct NumberCase {
    const char* name;
    const char* text;
    // Zero can stand for "no level" because the text "0" is itself refused.
    int number;  // 0: no level
};

class LevelNumberText : public testing::TestWithParam<NumberCase> {};

TEST_P(LevelNumberText, NamesALevelOnlyWhenPlainDecimal)
{
    const auto number = game::ParseLevelNumber(GetParam().text);
    if (GetParam().number == 0)
        EXPECT_FALSE(number) << *number;
    else
        EXPECT_EQ(number, GetParam().number);
}

// Accepted numbers run from 1 to 9999, digits only. Signs, spaces, fractions and leading zeros are
// refused, so a level has one spelling: "1" names it, "01" and "+1" do not.
INSTANTIATE_TEST_SUITE_P(Levels, LevelNumberText,
                         testing::Values(NumberCase{"One", "1", 1}, NumberCase{"Twelve", "12", 12},
                                         NumberCase{"Highest", "9999", 9999}, NumberCase{"Folder", "../x", 0},
                                         NumberCase{"Negative", "-1", 0}, NumberCase{"LeadingZero", "01", 0},
                                         NumberCase{"Empty", "", 0}, NumberCase{"Huge", "99999999999", 0},
                                         NumberCase{"Zero", "0", 0}, NumberCase{"PastTheLast", "10000", 0},
                                         NumberCase{"Plus", "+1", 0}, NumberCase{"Space", " 1", 0},
                                         NumberCase{"Fraction", "1.0", 0}, NumberCase{"Separator", "1/../2", 0},
                                         NumberCase{"Backslash", "1\\x", 0}),
                         [](const testing::TestParamInfo<NumberCase>& tested) {
                             return std::string(tested.param.name);
                         });

struct DefinitionCase {
    const char* name;
    const char* text;
    const char* reason;  // a part of the reason given
};

class BadDefinition : public testing::TestWithParam<DefinitionCase> {
protected:
    engine::Log log{{}, false};
    // The root is the fixtures' levels folder, which has a Levels folder of its own inside, laid
    // out like the shipped assets.
    engine::Resources resources{fs::path(ROPEGUARD_TEST_FIXTURES) / "levels", log};
};

TEST_P(BadDefinition, LoadsNoLevelAndSaysWhy)
{
    std::string reason;
    // The reason is handed back through the last argument, and the check below looks for a part of
    // it, so its wording may grow around that part.
    EXPECT_FALSE(game::LoadLevelDefinition(resources, GetParam().text, reason));
    EXPECT_NE(reason.find(GetParam().reason), std::string::npos) << reason;
}

// The first five texts fail as level numbers, before a file matters; 99 is a proper number with no
// file. The fixtures 90 to 98 then each break one rule, and the reason gives the field and, where
// there is one, the value found, as in "is -2".
INSTANTIATE_TEST_SUITE_P(
    Levels, BadDefinition,
    testing::Values(DefinitionCase{"Folder", "../x", "not a level number"},
                    DefinitionCase{"Negative", "-1", "not a level number"},
                    DefinitionCase{"LeadingZero", "01", "not a level number"},
                    DefinitionCase{"Empty", "", "not a level number"},
                    DefinitionCase{"Huge", "99999999999", "not a level number"},
                    DefinitionCase{"Missing", "99", "no definition at Levels/level99"},
                    DefinitionCase{"NoWinningScore", "90", "levelScore is 0"},
                    DefinitionCase{"FirstMarkUnused", "91", "mark1 is not used"},
                    DefinitionCase{"FriendlyChanceZero", "92", "friendlyNinjasAppearanceChance is 0"},
                    DefinitionCase{"DoubleHitChanceNegative", "93", "doubleHitNinjasAppearanceChance is -2"},
                    DefinitionCase{"NoSpeedDetails", "94", "speedDetails is missing"},
                    DefinitionCase{"UsedMarkWithoutPace", "95", "mark2 has no pace"},
                    DefinitionCase{"CutShort", "96", "does not parse"}, DefinitionCase{"AList", "97", "does not parse"},
                    DefinitionCase{"EmptyFile", "98", "does not parse"}),
    [](const testing::TestParamInfo<DefinitionCase>& tested) { return std::string(tested.param.name); });

struct MutationCase {
    const char* name;
    const char* from;  // text of the shipped level 12
    const char* to;
    const char* field;  // what the reason must name
};

// Lets GoogleTest print a case by its name; otherwise it would dump the struct's bytes, which are
// pointers. It is found by argument lookup, so it must stay in the namespace of MutationCase.
void PrintTo(const MutationCase& c, std::ostream* out) { *out << c.name; }

class MutatedLevel : public testing::TestWithParam<MutationCase> {};

// A shipped level with one field taken away or of another kind is not played, and the reason names
// the file and the field: a mark or a flag never reads silently as 0.
TEST_P(MutatedLevel, IsRefusedNamingTheFileAndTheField)
{
    std::ifstream in(fs::path(ROPEGUARD_ASSETS_DIR) / "Levels" / "level12.json");
    std::ostringstream text;
    text << in.rdbuf();
    std::string level = text.str();
    // Finds the first occurrence only, so a text that could appear in several marks changes the
    // earliest one; the pace case relies on this to hit mark1.
    const std::size_t at = level.find(GetParam().from);
    // Stops when the shipped level no longer holds the text. Without this, replace would throw on
    // npos, and the failure would not say which text was missing.
    ASSERT_NE(at, std::string::npos) << GetParam().from;
    level.replace(at, std::string(GetParam().from).size(), GetParam().to);
    rgtest::TempFolder folder("ropeguard-mutated-level-");
    fs::create_directories(folder.Path() / "Levels");
    // The temporary stream closes at the end of this statement, so the whole text is on disk
    // before the level is loaded.
    std::ofstream(folder.Path() / "Levels" / "level12.json") << level;
    engine::Log log{{}, false};
    engine::Resources resources{folder.Path(), log};
    std::string reason;
    EXPECT_FALSE(game::LoadLevelDefinition(resources, "12", reason));
    EXPECT_NE(reason.find("Levels/level12.json"), std::string::npos) << reason;
    EXPECT_NE(reason.find(GetParam().field), std::string::npos) << reason;
}

// Each replacement leaves valid JSON, so the refusal comes from the field and not from the parser.
// To give a field a new value, the old one is moved under a spare key: "levelScore": N becomes
// "levelScore": 99999999999, "y": N.
INSTANTIATE_TEST_SUITE_P(
    Levels, MutatedLevel,
    testing::Values(MutationCase{"ScoreOfAMarkMissing", "\"mark3\": {\"score\": ", "\"mark3\": {\"points\": ",
                                 "speedDetails.mark3.score is missing"},
                    MutationCase{"PaceAsText", "\"gameSpeed\": 1.6", "\"gameSpeed\": \"1.6\"",
                                 "speedDetails.mark1.gameSpeed is not a number"},
                    MutationCase{"FlagAsNumber", "\"allowZigzag\": false", "\"allowZigzag\": 0",
                                 "allowZigzag is not true or false"},
                    MutationCase{"ChanceAsFraction", "\"doubleHitNinjasAppearanceChance\": ",
                                 "\"doubleHitNinjasAppearanceChance\": 0.5, \"x\": ",
                                 "doubleHitNinjasAppearanceChance is not a whole number"},
                    MutationCase{"NumberMissing", "\"levelNumber\"", "\"number\"", "levelNumber is missing"},
                    MutationCase{"ScoreTooLarge", "\"levelScore\": ", "\"levelScore\": 99999999999, \"y\": ",
                                 "levelScore is out of range"},
                    MutationCase{"MarkAsList", "\"mark20\": {", "\"mark20\": [], \"z\": {",
                                 "speedDetails.mark20 is not an object"}),
    [](const testing::TestParamInfo<MutationCase>& tested) { return std::string(tested.param.name); });

TEST(LevelDefinitions, TheShippedLevelsLoadAndTheirFixturesToo)
{
    engine::Log log{{}, false};
    engine::Resources shipped{ROPEGUARD_ASSETS_DIR, log};
    for (int level = 1; level <= 3; ++level) EXPECT_TRUE(game::HasLevelDefinition(shipped, level)) << level;
    engine::Resources fixtures{fs::path(ROPEGUARD_TEST_FIXTURES) / "levels", log};
    std::string reason;
    const auto sparse = game::LoadLevelDefinition(fixtures, "7", reason);
    ASSERT_TRUE(sparse) << reason;
    // The fixture's last used mark is the fourth; the marks after it must come back as empty ones.
    EXPECT_EQ(sparse->speedDetails.MarkAt(4), (game::Mark{50, 1.0f}));
    for (std::size_t k = 5; k <= 20; ++k) EXPECT_EQ(sparse->speedDetails.MarkAt(k), game::Mark{}) << k;
    // The file for level 90 exists but has a levelScore of 0, so having a definition means one
    // that can be played, not just a file of that name.
    EXPECT_FALSE(game::HasLevelDefinition(fixtures, 90));
    EXPECT_FALSE(game::HasLevelDefinition(fixtures, 0));
}

// Read once a run: the outcome, a definition or the reason there is none, is kept from the first ask.
TEST(LevelDefinitions, EachIsReadOnceAndItsOutcomeKept)
{
    // Works on copies in a folder of its own, because the test deletes the files halfway through.
    rgtest::TempFolder assets("ropeguard-kept-levels-");
    fs::create_directories(assets / "Levels");
    for (const char* level : {"level7.json", "level90.json"})
        fs::copy_file(fs::path(ROPEGUARD_TEST_FIXTURES) / "levels/Levels" / level, assets / "Levels" / level);
    engine::Log log{{}, false};
    engine::Resources resources{assets.Path(), log};
    std::string firstReason, reason;
    const auto first = game::KeptLevelDefinition(resources, "7", firstReason);
    ASSERT_TRUE(first) << firstReason;
    EXPECT_FALSE(game::KeptLevelDefinition(resources, "90", firstReason));
    EXPECT_NE(firstReason.find("levelScore is 0"), std::string::npos) << firstReason;

    // From here on an answer for level 7 or 90 can only come from what was kept.
    fs::remove_all(assets / "Levels");
    const auto again = game::KeptLevelDefinition(resources, "7", reason);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->levelScore, first->levelScore);
    EXPECT_EQ(again->speedDetails.MarkAt(4), first->speedDetails.MarkAt(4));
    EXPECT_TRUE(game::HasKeptLevelDefinition(resources, 7));
    // A refusal is kept like a success, with its reason: asking again gives the same text about
    // the score, not a new one about a missing file.
    EXPECT_FALSE(game::KeptLevelDefinition(resources, "90", reason));
    EXPECT_EQ(reason, firstReason);
    EXPECT_FALSE(game::LoadLevelDefinition(resources, "7", reason));  // the files themselves are gone
}

}  // namespace
