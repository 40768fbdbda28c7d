// level_battle_test.cpp: the level battle on its real screen: the target and its text, the pace from
// the marks, the kinds of attacker, the stars, the finish, the lost level, bad level texts and the
// analytics event.
#include "levels/level_fixture.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>

#include "engine/clip.h"
#include "engine/components.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/settings.h"
#include "engine/skeleton.h"
#include "game/settings_keys.h"

namespace leveltest {
namespace {

using game::keys::kCurrentLevelStars;

// The pace rule on its own, with the marks of the rule's examples.
struct PaceCase {
    // Used as the test's name suffix, so it must be unique in the suite and made of letters and
    // digits.
    const char* name;
    std::vector<game::Mark> marks;  // mark1 onwards; the rest stay empty
    std::int32_t score;
    // The pace in force before the call, which is returned when no mark applies.
    float current;
    float repeatTime;
};

class LevelPace : public testing::TestWithParam<PaceCase> {};

TEST_P(LevelPace, TheFirstMarkThatAppliesSetsIt)
{
    game::SpeedDetails speed;
    // MarkAt counts from 1, the vector from 0: marks[0] becomes mark 1.
    for (std::size_t k = 0; k < GetParam().marks.size(); ++k) speed.MarkAt(k + 1) = GetParam().marks[k];
    EXPECT_FLOAT_EQ(game::LevelRepeatTime(speed, GetParam().score, GetParam().current), GetParam().repeatTime);
}

const std::vector<game::Mark> kTwoMarks{{5, 1.5f}, {10, 1.0f}};
// A mark with score 0 counts as empty whatever its time. Score 8 is past mark 1 (5), skips mark 2
// and takes 0.8 from mark 3 (12); a result of 7.0 would mean the empty mark had been used.
const std::vector<game::Mark> kGap{{5, 1.5f}, {0, 7.0f}, {12, 0.8f}};

// A mark covers scores up to and including its own, so 5 still takes mark 1 and 6 is the first to
// take mark 2. Past the last mark, or below zero, the current pace is kept.
INSTANTIATE_TEST_SUITE_P(Marks, LevelPace,
                         testing::Values(PaceCase{"ZeroTakesMark1", kTwoMarks, 0, 2, 1.5f},
                                         PaceCase{"FiveTakesMark1", kTwoMarks, 5, 2, 1.5f},
                                         PaceCase{"SixTakesMark2", kTwoMarks, 6, 1.5f, 1.0f},
                                         PaceCase{"TenTakesMark2", kTwoMarks, 10, 1.5f, 1.0f},
                                         PaceCase{"AboveEveryMarkKeepsThePace", kTwoMarks, 11, 1.0f, 1.0f},
                                         PaceCase{"EightTakesMark3AfterAnEmptyMark2", kGap, 8, 1.5f, 0.8f},
                                         PaceCase{"ThreeTakesMark1BeforeTheGap", kGap, 3, 2, 1.5f},
                                         PaceCase{"NoMarkAppliesBeforeTheFirst", kGap, -1, 2, 2}),
                         [](const testing::TestParamInfo<PaceCase>& tested) { return std::string(tested.param.name); });

TEST_F(LevelTest, ThePaceFollowsTheScoreOnTheLevelScreen)
{
    Boot("1");
    EXPECT_FLOAT_EQ(Level().RepeatTime, 2.0f) << "before the first frame";
    h.Step();
    EXPECT_FLOAT_EQ(Level().RepeatTime, 1.5f);
    // The steps build on each other: 11 is beyond both marks and keeps the 1.0 set by 6, and going
    // back to 0 shows that the pace can also slow down again.
    for (const auto& [score, pace] : {std::pair{5, 1.5f}, {6, 1.0f}, {11, 1.0f}, {0, 1.5f}}) {
        Level().Score = score;
        h.Step();
        EXPECT_FLOAT_EQ(Level().RepeatTime, pace) << score;
    }
}

TEST_F(LevelTest, TheCountdownShowsSilentlyThenThePauseButtonAndTheFirstAttack)
{
    Boot("1", /*sound=*/false);
    EXPECT_EQ(TextOf("countdownText"), "3");
    h.StepFor(1);
    EXPECT_EQ(TextOf("countdownText"), "2");
    h.StepFor(1);
    EXPECT_EQ(TextOf("countdownText"), "1");
    h.StepFor(1);
    EXPECT_EQ(TextOf("countdownText"), "");
    // By 3 seconds, when the countdown text is gone, the button stands at its place in the corner;
    // the first attack is still a second away.
    EXPECT_EQ(h.Find("pauseButton")->rect.anchoredPosition, (engine::Vec2{-20, 20}));
    EXPECT_TRUE(h.LogLinesWith("Move : ").empty());
    h.StepFor(1);
    EXPECT_EQ(h.LogLinesWith("Move : ").size(), 1u) << "the first attack at 4 seconds";
    EXPECT_TRUE(h.Host().audio.History().empty()) << "no sound with the sound off";
}

TEST_F(LevelTest, TheTextShowsThePointsStillNeededAndTheTenthKillWins)
{
    Boot("1");
    // The text is the target less the score, so it starts at level 1's target of 10.
    EXPECT_EQ(TextOf("ScoreText"), "10");
    // The count says what it counts: "to go" stands beside it, on its line.
    EXPECT_EQ(TextOf("toGoLabel"), "to go");
    const engine::Vec2 count = h.Find("ScoreText")->CanvasCentre(), label = h.Find("toGoLabel")->CanvasCentre();
    EXPECT_GT(label.x, count.x + 60);
    EXPECT_NEAR(label.y, count.y, 40);
    int kills = 0;
    // OnLevel comes first because Level() is only meaningful while the level screen is up. The
    // loop ends on the score, with the screen still there for the checks below.
    while (OnLevel() && Level().Score < 10) {
        // A fatal check, so a level that stops sending ninjas ends the test instead of looping for
        // good.
        ASSERT_TRUE(StepUntilKillable()) << "after " << kills << " kills";
        TapNinja(KillableNinjas().front());
        ++kills;
        if (kills == 1) {
            EXPECT_EQ(TextOf("ScoreText"), "9");
        }
    }
    // Ten taps for ten points: every kill counted once and no tap was wasted.
    EXPECT_EQ(kills, 10);
    EXPECT_EQ(TextOf("ScoreText"), "0");
    EXPECT_EQ(TextOf("levelFinishedText"), "Good Job!");
    // 1.4 and then 1.6 seconds after the win lie on either side of the 1.5 second wait.
    h.StepFor(1.4);
    EXPECT_TRUE(OnLevel()) << "the result waits 1.5 seconds";
    h.StepFor(0.2);
    EXPECT_EQ(ScreenName(), "LevelEndScene");
    // The setting holds the stars as text, while the progress file below holds them as a number.
    EXPECT_EQ(h.Settings().GetString(kCurrentLevelStars), "3");
    EXPECT_EQ(ProgressText(), R"({"Levels":[{"levelNumber":1,"levelStars":3}]})");
}

// Kinds drawn for each attack, by the level's flags and chances.
struct KindCase {
    const char* name;
    // The level's number as text, the form in which Boot takes it.
    const char* level;
    // Spelled as in the "Move : " log lines, with which it is compared.
    const char* onlyKind;
};

class LevelKinds : public LevelTest, public testing::WithParamInterface<KindCase> {};

TEST_P(LevelKinds, EveryAttackerIsOfTheKindTheLevelDraws)
{
    Boot(GetParam().level);
    // A window reads ahead the skins of the kinds drawn (and the normal one a double-hit ninja turns to).
    const std::string kind = GetParam().onlyKind;
    // Each list starts with the normal skin; a friendly level adds "blue" and a double-hit level
    // "red". The order matters, since the vectors are compared whole.
    const std::vector<std::string> skins = kind == "Friendly"    ? std::vector<std::string>{"skin 1", "blue"}
                                           : kind == "DoubleHit" ? std::vector<std::string>{"skin 1", "red"}
                                                                 : std::vector<std::string>{"skin 1"};
    // Checked before any time passes, so all four must have their skins read ahead of the first
    // attack.
    for (const char* ninja : {"NinjaRR", "NinjaRL", "NinjaLR", "NinjaLL"})
        EXPECT_EQ(Ninja(ninja).Object().Get<engine::Skeleton>()->SkinsAhead(), skins) << ninja;
    h.StepFor(20);
    const auto moves = h.LogLinesWith("Move : ");
    // Without a minimum the loop below would also pass on an empty log.
    ASSERT_GE(moves.size(), 3u);
    for (const std::string& line : moves) EXPECT_EQ(line, "Move : " + kind);
}

// Level 3 allows both special kinds, and the friendly one wins every draw. Level 1 allows neither,
// which leaves the normal kind.
INSTANTIATE_TEST_SUITE_P(Levels, LevelKinds,
                         testing::Values(KindCase{"FriendlyChanceOneMakesAllFriendly", "2", "Friendly"},
                                         KindCase{"BothFlagsNeverDoubleHit", "3", "Friendly"},
                                         KindCase{"DoubleHitChanceOne", "4", "DoubleHit"},
                                         KindCase{"NoFlagsOnlyNormal", "1", "Normal"}),
                         [](const testing::TestParamInfo<KindCase>& tested) { return std::string(tested.param.name); });

TEST_F(LevelTest, AZigzagForbiddenByTheLevelIsNeverTaken)
{
    for (const auto& [level, zigzags] : {std::pair{"5", false}, {"6", true}}) {
        Boot(level);
        int seen = 0;
        // Fetched anew after each Boot, since the ninja belongs to the screen just loaded.
        auto& ninja = Ninja("NinjaRR");
        for (int attack = 0; attack < 30; ++attack) {
            // Called directly, so no countdown or pace is waited for; KillNinja then ends the
            // attack and the same ninja can be sent again, thirty times without a frame.
            ninja.MoveNinja(game::NinjaType::Normal);
            if (ninja.Object().Get<engine::ClipPlayer>()->CurrentClip().ends_with("Zigzag")) ++seen;
            ninja.KillNinja();
        }
        // For level 6 one zigzag in thirty is enough; for level 5 a single one fails the test.
        EXPECT_EQ(seen > 0, zigzags) << "level " << level << ": " << seen << " zigzags in 30";
    }
}

TEST_F(LevelTest, TappingAFriendlyNinjaCostsAHeartAndAStarAndScoresNothing)
{
    Boot("2");
    // Level 2 draws friendly ninjas only, so whichever can be tapped first is a friendly one.
    ASSERT_TRUE(StepUntilKillable());
    TapNinja(KillableNinjas().front());
    EXPECT_EQ(Level().Score, 0);
    EXPECT_EQ(TextOf("ScoreText"), "10");
    // Hearts and stars both start at 3, and one wrong tap takes one of each.
    EXPECT_EQ(Level().HitsLeft, 2);
    EXPECT_EQ(Level().currentLevelStars, 2);
    EXPECT_TRUE(h.Get<engine::Image>("wornRope1")->enabled);
}

// Wins level 9 (target 2) after letting `hits` strikes land.
class LevelStars : public LevelTest, public testing::WithParamInterface<int> {};

TEST_P(LevelStars, AreThreeLessOnePerHit)
{
    const int hits = GetParam();
    Boot("9");
    while (OnLevel() && Level().Score < 2) {
        // Hits come first, kills after. With two hits wanted the loop only steps while more than 3
        // - 2 = 1 heart is left; with none wanted, 3 > 3 is false at once and the killing starts.
        if (Level().HitsLeft > 3 - hits) {
            h.Step();  // let the strikes land
            // Back to the loop's condition, which checks that the level is still up before Level()
            // is used again.
            continue;
        }
        ASSERT_TRUE(StepUntilKillable(20));
        TapNinja(KillableNinjas().front());
    }
    h.StepFor(1.6);
    EXPECT_EQ(ScreenName(), "LevelEndScene");
    // Two hits leave 3 - 2 = 1 star, expected in both the setting and the progress file.
    const std::string stars = std::to_string(3 - hits);
    EXPECT_EQ(h.Settings().GetString(kCurrentLevelStars), stars);
    EXPECT_EQ(ProgressText(), R"({"Levels":[{"levelNumber":9,"levelStars":)" + stars + "}]}");
}

INSTANTIATE_TEST_SUITE_P(Hits, LevelStars, testing::Values(0, 1, 2), [](const testing::TestParamInfo<int>& tested) {
    return std::to_string(tested.param) + "Hits";
});

TEST_F(LevelTest, AHitDuringTheFinishStillCostsTheStarThatIsRecorded)
{
    Boot("9");
    // Level 9's target is 2, so the second kill starts the finish.
    for (int kill = 0; kill < 2; ++kill) {
        ASSERT_TRUE(StepUntilKillable());
        TapNinja(KillableNinjas().front());
    }
    ASSERT_EQ(TextOf("levelFinishedText"), "Good Job!");
    h.StepFor(0.5);
    // A friendly ninja still out after the target is hit by a tap within the 1.5 seconds.
    const std::string idle = [&] {
        for (const char* name : {"NinjaRR", "NinjaRL", "NinjaLR", "NinjaLL"})
            if (!Ninja(name).IsNinjaMoving) return std::string(name);
        // An empty name means all four are out; the check below then stops the test before a ninja
        // is looked up by it.
        return std::string();
    }();
    ASSERT_FALSE(idle.empty());
    Ninja(idle).MoveNinja(game::NinjaType::Friendly);
    // Time for the ninja to come out far enough to be tapped. The tap falls about 0.9 seconds into
    // the finish, and the 0.7 seconds after it carry the test past 1.5.
    h.StepFor(0.4);
    TapNinja(idle);
    EXPECT_EQ(Level().currentLevelStars, 2);
    h.StepFor(0.7);
    EXPECT_EQ(ScreenName(), "LevelEndScene");
    // The stars are taken when the level ends, not when the target is reached; otherwise this
    // would still be 3.
    EXPECT_EQ(h.Settings().GetString(kCurrentLevelStars), "2");
    EXPECT_EQ(ProgressText(), R"({"Levels":[{"levelNumber":9,"levelStars":2}]})");
}

TEST_F(LevelTest, AKillAfterTheTargetStartsASecondFinishAndTheFirstEndsTheLevel)
{
    Boot("9");
    ASSERT_TRUE(StepUntilKillable());
    TapNinja(KillableNinjas().front());
    // A second ninja out beside the next one to die: kill-all leaves it dying and still tappable.
    // Two ninjas out together: kill-all leaves the second dying and still tappable.
    std::vector<std::string> idle;
    // Gathered before either is sent, because MoveNinja would change the answer for the second.
    for (const char* name : {"NinjaRR", "NinjaRL", "NinjaLR", "NinjaLL"})
        if (!Ninja(name).IsNinjaMoving) idle.push_back(name);
    ASSERT_GE(idle.size(), 2u);
    const std::string first = idle[0], second = idle[1];
    // The score is 1 of 2 here, so whichever of the two is tapped first reaches the target.
    Ninja(first).MoveNinja(game::NinjaType::Normal);
    Ninja(second).MoveNinja(game::NinjaType::Normal);
    h.StepFor(0.3);
    TapNinja(first);
    ASSERT_EQ(Level().Score, 2);
    // Read right after the winning tap, as the start from which the 1.5 seconds are measured.
    const double firstFinish = h.Engine().GetTime().gameTime;
    ASSERT_TRUE(Ninja(second).CanBeKilled()) << "dying from kill-all, still tappable";
    TapNinja(second);
    EXPECT_EQ(Level().Score, 3);
    // The text is not held at zero: the target 2 less the score 3 gives -1.
    EXPECT_EQ(TextOf("ScoreText"), "-1");
    const int loads = h.Engine().ScreenLoads();
    while (OnLevel()) h.Step();
    EXPECT_NEAR(h.Engine().GetTime().gameTime - firstFinish, 1.5, 0.05) << "the first finish loads the end screen";
    EXPECT_EQ(h.Engine().ScreenLoads(), loads + 1);
    // Long enough for the second finish, begun shortly after the first, to fire if it had outlived
    // its screen.
    h.StepFor(1);
    EXPECT_EQ(ScreenName(), "LevelEndScene");
    EXPECT_EQ(h.Engine().ScreenLoads(), loads + 1) << "the second finish went with the level screen";
    EXPECT_EQ(ProgressText(), R"({"Levels":[{"levelNumber":9,"levelStars":3}]})");
}

TEST_F(LevelTest, OnceTheRopeIsCutNobodyLeapsAndAKillWinsNothing)
{
    Boot("9");
    while (OnLevel() && Level().HitsLeft > 0) h.Step();
    // The last heart is gone but the screen stays up for the fall, and that is the stretch tested
    // here.
    ASSERT_TRUE(OnLevel()) << "the samurai is falling";
    const std::size_t sent = h.LogLinesWith("Move : ").size();
    // Two points would meet level 9's target; called directly, as no ninja is left to tap for
    // them.
    Level().IncreaseScore(1, false);
    Level().IncreaseScore(1, false);
    EXPECT_EQ(Level().Score, 0);
    EXPECT_NE(TextOf("levelFinishedText"), "Good Job!");
    while (OnLevel()) h.Step();
    // The count taken at the cut has not grown, so no attack was sent during the whole fall.
    EXPECT_EQ(h.LogLinesWith("Move : ").size(), sent);
    EXPECT_EQ(h.Settings().GetString(kCurrentLevelStars), "");
    EXPECT_EQ(ProgressText(), "");
}

TEST_F(LevelTest, TheLastHeartLostDuringTheFinishLosesTheLevel)
{
    Boot("2");  // friendly ninjas only: each tap costs a heart
    for (int hit = 0; hit < 2; ++hit) {
        ASSERT_TRUE(StepUntilKillable());
        TapNinja(KillableNinjas().front());
    }
    // One heart is kept for the tap during the finish.
    ASSERT_EQ(Level().HitsLeft, 1);
    // Set by hand because tapping friendly ninjas scores nothing; the one point added next makes
    // the target of 10.
    Level().Score = 9;
    Level().IncreaseScore(1, false);  // the target, as a kill would reach it
    ASSERT_EQ(TextOf("levelFinishedText"), "Good Job!");
    h.StepFor(0.3);
    std::string idle;
    for (const char* name : {"NinjaRR", "NinjaRL", "NinjaLR", "NinjaLL"})
        if (!Ninja(name).IsNinjaMoving && idle.empty()) idle = name;
    Ninja(idle).MoveNinja(game::NinjaType::Friendly);
    // With the 0.3 seconds above this is about 0.7 into the finish, well before the end screen
    // would load.
    h.StepFor(0.4);
    TapNinja(idle);  // the third heart, within the 1.5 seconds
    ASSERT_EQ(Level().HitsLeft, 0);
    while (OnLevel()) h.Step();
    // The finish had already begun and shown its text, yet the fall overrides it: no stars and no
    // progress are recorded.
    EXPECT_EQ(h.Settings().GetString(kCurrentLevelStars), "") << "lost through the fall";
    EXPECT_EQ(ProgressText(), "");
}

TEST_F(LevelTest, AnUntouchedLevelIsLostThroughTheSamuraisFallAndRecordsNothing)
{
    Boot("1");
    // At most 7200 frames, 120 seconds of play, so a level that never ends fails the next check
    // instead of hanging the run.
    for (int frame = 0; frame < 120 * 60 && OnLevel(); ++frame) h.Step();
    EXPECT_EQ(ScreenName(), "LevelEndScene");
    // A lost level still writes the setting, with an empty text in it, so the key is there but
    // names no stars.
    EXPECT_TRUE(h.Settings().HasKey(kCurrentLevelStars));
    EXPECT_EQ(h.Settings().GetString(kCurrentLevelStars), "");
    EXPECT_FALSE(std::filesystem::exists(h.DataFolder() / "playerLevels.json"));
    // The score keys are left alone by the level battle.
    EXPECT_FALSE(h.Settings().HasKey(game::keys::kYourScore));
    EXPECT_FALSE(h.Settings().HasKey(game::keys::kBestScore));
}

struct BadTextCase {
    const char* name;
    // Handed to Boot unchanged as the chosen level.
    const char* text;
    // A piece of the expected log line, enough to tell one cause of refusal from another.
    const char* reason;
};

class BadLevelText : public LevelTest, public testing::WithParamInterface<BadTextCase> {};

TEST_P(BadLevelText, LoadsNoLevelLogsOneLineAndReturnsToTheLevelSelect)
{
    Boot(GetParam().text);
    const auto lines = h.LogLinesWith("cannot be played");
    ASSERT_EQ(lines.size(), 1u);
    // The refused text must stand in quotes in the line, so that even the empty one can be seen,
    // as Level "".
    EXPECT_NE(lines[0].find(std::string("Level \"") + GetParam().text + "\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(GetParam().reason), std::string::npos) << lines[0];
    // The refusal happens during Boot; the change to the level select takes one more frame.
    h.Step();
    EXPECT_EQ(ScreenName(), "LevelSelectScene");
    EXPECT_TRUE(h.LogLinesWith("Move : ").empty());
    // Events may still be waiting in memory, so they are written out before the missing file is
    // taken as proof that none was sent.
    h.Runtime().Analytics().Flush();
    EXPECT_FALSE(std::filesystem::exists(h.DataFolder() / "analytics.jsonl")) << "no level started";
}

// The first five texts are refused for their form, "01" included, although level 1 exists. The
// last three are proper numbers that fail later: 99 has no definition, 92 has a value that cannot
// be played and 96 breaks off.
INSTANTIATE_TEST_SUITE_P(Levels, BadLevelText,
                         testing::Values(BadTextCase{"Folder", "../x", "not a level number"},
                                         BadTextCase{"Negative", "-1", "not a level number"},
                                         BadTextCase{"LeadingZero", "01", "not a level number"},
                                         BadTextCase{"Empty", "", "not a level number"},
                                         BadTextCase{"Huge", "99999999999", "not a level number"},
                                         BadTextCase{"Missing", "99", "no definition"},
                                         BadTextCase{"Unplayable", "92", "friendlyNinjasAppearanceChance"},
                                         BadTextCase{"CutShort", "96", "does not parse"}),
                         [](const testing::TestParamInfo<BadTextCase>& tested) {
                             return std::string(tested.param.name);
                         });

TEST_F(LevelTest, TheLevelStartIsOneAnalyticsLineWithTheUserThenTheLevel)
{
    Boot("7");
    // The file is only read after a flush, as the event may not have reached the disk yet.
    h.Runtime().Analytics().Flush();
    std::ifstream in(h.DataFolder() / "analytics.jsonl");
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_TRUE(
        line.starts_with(R"({"event":"levelStarted","parameters":{"username":"Tester","levelNumber":"7"},"time":")"))
        << line;
    // The time differs from run to run, so only the text before it and the closing Z of a UTC time
    // are compared.
    EXPECT_TRUE(line.ends_with("Z\"}")) << line;
    EXPECT_FALSE(std::getline(in, line)) << "one event";
}

TEST_F(LevelTest, ThePausePopupsReplayPlaysTheLevelAgain)
{
    Boot("1");
    // Between the pause button's arrival at 3 seconds and the first attack at 4, so no ninja is
    // out when the game is paused.
    h.StepFor(3.5);
    ASSERT_TRUE(h.TapObject("pauseButton"));
    ASSERT_TRUE(h.TapObject("replayButton"));
    h.Step();
    EXPECT_EQ(ScreenName(), "LevelScene");
    // The boot is the first load and the replay the second; the screen's name alone could not tell
    // a reload from a popup that merely closed.
    EXPECT_EQ(h.Engine().ScreenLoads(), 2);
    EXPECT_EQ(TextOf("countdownText"), "3") << "a new level from its countdown";
}

}  // namespace
}  // namespace leveltest
