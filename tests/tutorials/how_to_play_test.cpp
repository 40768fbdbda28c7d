// how_to_play_test.cpp: the survival lesson on its real screen: the silent count, the instruction at
// 2 s, the kill and its praise, the power-up page and touch-to-play, and what the lesson never does.
#include <gtest/gtest.h>

#include "battle/ninja_script.h"
#include "engine/clip.h"
#include "engine/components.h"
#include "engine/screen.h"
#include "menus/game_harness.h"
#include "tutorials/how_to_play_script.h"

namespace {

using rgtest::GameHarness;

// Steps the lesson at 60 frames a second and compares texts, object positions and settings on both
// sides of each change. The `Lesson` fixture boots the screen for each test; its tests let the
// count run, tap the ninja, often through `KillTheNinja`, and look for the page with
// `PageInPlace`. After the kill the page comes two seconds later, and touch-to-play three seconds
// after that. `CountStart` boots a harness of its own and starts a second count by hand.
constexpr int kFps = 60;
constexpr float kAway = 2440;

class Lesson : public testing::Test {
protected:
    void SetUp() override
    {
        // Sounds are on, so the empty sound history in the count's test means silence and not a
        // muted game.
        game.Settings().SetInt("PlaySounds", 1);
        ASSERT_TRUE(game.Screens().Boot("HowToPlayScene"));
    }

    engine::Text& Countdown() { return *game.Screens().Get<engine::Text>("countdownText"); }
    game::NinjaScript& Ninja() { return *game.Screens().Get<game::NinjaScript>("NinjaRR"); }
    game::HowToPlayScript& Lessons() { return *game.Screens().Get<game::HowToPlayScript>("Scene"); }
    /// Runs the count and taps the lesson ninja once it is in reach; the kill lands in the first frame.
    void KillTheNinja()
    {
        // These are 180 frames: the instruction comes at frame 120, so the ninja has had one
        // second to move. A failed assertion below leaves only this helper, and the test that
        // called it goes on.
        game.Screens().StepFor(3);
        ASSERT_TRUE(game.Screens().TapObject("NinjaRRHitbox"));
    }
    bool PageInPlace()
    {
        // Positions are compared exactly, and one object out of place makes the whole page count
        // as not there.
        return game.Position("howToPlayBackground") == engine::Vec2{0, 0} &&
               game.Position("howToPlayText") == engine::Vec2{-680, 400} &&
               game.Position("howToPlayHelpers") == engine::Vec2{-1150, -100} &&
               game.Position("killAllText") == engine::Vec2{250, 138} &&
               game.Position("plusFiveText") == engine::Vec2{250, -129} &&
               game.Position("plusHealthText") == engine::Vec2{250, -393};
    }
    bool OnScreen(const std::string& name)
    {
        return game.Screens().Find(name)->CanvasBounds().Overlaps(engine::kCanvasRect);
    }

    GameHarness game{rgtest::SignedOut()};
};

TEST_F(Lesson, RecordsItsModeAndCountsTwoSecondsInSilence)
{
    EXPECT_EQ(game.Settings().GetString("GameMode"), "HowToPlay");
    // Frames 1 to 119 must leave the text blank and the ninja still; the step after the loop is
    // frame 120, exactly two seconds.
    for (int frame = 1; frame < 2 * kFps; ++frame) {
        game.Screens().Step(1);
        ASSERT_EQ(Countdown().text, "") << "frame " << frame;
        ASSERT_FALSE(Ninja().IsNinjaMoving) << "frame " << frame;
    }
    EXPECT_TRUE(game.Screens().Host().audio.History().empty());

    game.Screens().Step(1);
    EXPECT_EQ(Countdown().text, "Touch the Ninja to kill it");
    EXPECT_EQ(Countdown().fontSize, 100);
    EXPECT_TRUE(Ninja().IsNinjaMoving);
    EXPECT_TRUE(game.Screens().Get<engine::ClipPlayer>("NinjaRR")->IsPlaying("RRNinjaHowToPlay"));
    // Nothing of the page shows yet.
    for (const char* object : {"howToPlayBackground", "howToPlayText", "howToPlayHelpers", "killAllText",
                               "plusFiveText", "plusHealthText", "touchToPlay"})
        EXPECT_FALSE(OnScreen(object)) << object;
}

TEST_F(Lesson, TheKillIsPraisedThenThePageThenTouchToPlay)
{
    KillTheNinja();
    // The tap's frame and the release frame have run: 1 frame of praise is behind us.
    EXPECT_EQ(Countdown().text, "Good Job!");
    EXPECT_EQ(Countdown().fontSize, 100);
    EXPECT_EQ(game.Screens().Get<engine::Text>("ScoreText")->text, "1");
    EXPECT_EQ(Lessons().Score, 1);
    EXPECT_EQ(Lessons().TotalScore(), 1);
    EXPECT_EQ(Lessons().HitsLeft, 3);
    EXPECT_EQ(game.Position("howToPlayBackground2"), (engine::Vec2{0, kAway}));
    EXPECT_FALSE(PageInPlace());

    game.Screens().Step(2 * kFps - 2);  // the tap's two frames ran: now the frame before T + 2
    EXPECT_EQ(Countdown().text, "Good Job!");
    EXPECT_FALSE(PageInPlace());
    // With the kill in frame K, the tap ran K and K + 1 and the 118 steps ended at K + 119, so
    // this is K + 120, two seconds after the kill.
    game.Screens().Step(1);
    EXPECT_EQ(Countdown().text, "");
    EXPECT_TRUE(PageInPlace());
    EXPECT_NE(game.Position("touchToPlay"), (engine::Vec2{-100, 100}));

    // After 179 frames of the page the control must still be away; the next frame makes 180, three
    // seconds.
    game.Screens().Step(3 * kFps - 1);
    EXPECT_NE(game.Position("touchToPlay"), (engine::Vec2{-100, 100}));
    game.Screens().Step(1);
    EXPECT_EQ(game.Position("touchToPlay"), (engine::Vec2{-100, 100}));
    EXPECT_TRUE(OnScreen("touchToPlay"));
}

TEST_F(Lesson, WithoutATapTheLessonWaitsForGood)
{
    game.Screens().StepFor(40);
    EXPECT_EQ(Countdown().text, "Touch the Ninja to kill it");
    EXPECT_EQ(game.Screens().Get<engine::Text>("ScoreText")->text, "0");
    EXPECT_FALSE(PageInPlace());
    EXPECT_FALSE(OnScreen("touchToPlay"));
    EXPECT_FALSE(OnScreen("helper"));
    for (const char* other : {"NinjaRL", "NinjaLR", "NinjaLL"})
        EXPECT_FALSE(game.Screens().Get<game::NinjaScript>(other)->IsNinjaMoving) << other;
    EXPECT_EQ(game.Screens().Get<engine::Text>("countdownText")->text, "Touch the Ninja to kill it");
}

TEST_F(Lesson, StandsStillAtTimeScaleZero)
{
    game.Screens().Engine().SetTimeScale(0);
    // These 300 frames would outlast the two-second count if it ran on real time. The 120 frames
    // after the scale returns to 1 then run the count from its start.
    game.Screens().StepFor(5);
    EXPECT_EQ(Countdown().text, "");
    game.Screens().Engine().SetTimeScale(1);
    game.Screens().StepFor(2);
    EXPECT_EQ(Countdown().text, "Touch the Ninja to kill it");

    ASSERT_TRUE(game.Screens().TapObject("NinjaRRHitbox"));
    game.Screens().Engine().SetTimeScale(0);
    game.Screens().StepFor(10);
    EXPECT_FALSE(PageInPlace());
    game.Screens().Engine().SetTimeScale(1);
}

TEST_F(Lesson, PlayWritesNothingAndOpensTheSurvivalBattle)
{
    KillTheNinja();
    game.Screens().StepFor(5);
    // The settings are compared before any frame runs, because the battle that opens in the next
    // frame records its own GameMode.
    const auto before = game.Settings().All();
    Lessons().Play();
    const auto after = game.Settings().All();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].key, before[i].key);
        EXPECT_EQ(after[i].stringValue, before[i].stringValue);
        EXPECT_EQ(after[i].intValue, before[i].intValue);
    }
    EXPECT_EQ(game.Settings().GetString("GameMode"), "HowToPlay");
    game.Screens().Step(1);
    EXPECT_EQ(game.ScreenName(), "SampleScene");
    EXPECT_EQ(game.Settings().GetString("GameMode"), "Survival");
}

TEST_F(Lesson, TheTouchToPlayControlLeadsToTheBattle)
{
    KillTheNinja();
    // Touch-to-play arrives 300 frames after the kill; the tap's second frame and these 300 end at
    // 301, so it is in place.
    game.Screens().StepFor(5);
    ASSERT_TRUE(game.Screens().TapObject("touchToPlayPill"));
    EXPECT_EQ(game.ScreenName(), "SampleScene");
}

struct CountCase {
    float start;
    bool acts;
};
// GoogleTest prints a failing case through this, as in "start 2.5"; it is found because it shares
// the type's namespace.
void PrintTo(const CountCase& c, std::ostream* out) { *out << "start " << c.start; }
class CountStart : public testing::TestWithParam<CountCase> {};

// The count is the lesson's one `currentCountdown`: a second count started beside the screen's own
// takes it over, so a start that misses zero leaves the lesson without its instruction for good.
TEST_P(CountStart, ActsOnlyWhenTheCountReachesExactlyZero)
{
    GameHarness game(rgtest::SignedOut());
    ASSERT_TRUE(game.Screens().Boot("HowToPlayScene"));
    auto& lesson = *game.Screens().Get<game::HowToPlayScript>("Scene");
    auto& text = *game.Screens().Get<engine::Text>("countdownText");
    game.Screens().Screen().Start(lesson.StartCountdown(GetParam().start));
    // Read before any frame runs: a start of 0 shows the instruction within `Start` itself, while
    // the other starts leave the text blank.
    EXPECT_EQ(text.text, GetParam().acts ? "Touch the Ninja to kill it" : "");
    EXPECT_EQ(game.Screens().Get<game::NinjaScript>("NinjaRR")->IsNinjaMoving, GetParam().acts);
    // These 240 frames are twice the screen's own two-second count, so a text still blank means
    // that count was taken over and is not just late.
    game.Screens().StepFor(4);
    EXPECT_EQ(text.text, GetParam().acts ? "Touch the Ninja to kill it" : "");
}
INSTANTIATE_TEST_SUITE_P(Values, CountStart,
                         testing::Values(CountCase{0, true}, CountCase{0.5f, false}, CountCase{-1, false},
                                         CountCase{2.5f, false}));

}  // namespace
