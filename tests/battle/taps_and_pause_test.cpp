// taps_and_pause_test.cpp: taps reaching ninjas and the power-up, the samurai's swing, pause and resume.
#include "battle_test.h"

#include "engine/engine.h"
#include "engine/object.h"
#include "game/settings_keys.h"

namespace battletest {
namespace {

constexpr engine::Vec2 kSpot{0, 200};  // in view, clear of the samurai

// Puts a ninja's hit box on a canvas point. For kSpot (0, 200) the ninja's own position becomes
// (0, 60).
void PlaceAt(rgtest::ScreenHarness& h, const std::string& ninja, engine::Vec2 canvasPoint)
{
    // Ninjas stand on their feet: lift the rect so its centre (the hit box) lands on the point.
    h.Find(ninja)->SetAnchoredPosition({canvasPoint.x, canvasPoint.y - 140});
}

// Two ninjas placed on the same spot, and the one of them that the tap must reach.
struct OverlapCase {
    const char* first;
    const char* second;
    const char* reached;
};

class OverlappingHitBoxes : public BattleTest, public testing::WithParamInterface<OverlapCase> {};

TEST_P(OverlappingHitBoxes, ATapReachesOnlyTheFirstNinjaInOrderRlRrLrLl)
{
    Boot();
    PlaceAt(h, GetParam().first, kSpot);
    PlaceAt(h, GetParam().second, kSpot);
    h.Tap(kSpot);
    EXPECT_EQ(Game().Score, 1);
    // The ninja that was reached can no longer be killed, while the other still can, so the tap
    // did not pass through to it.
    for (const char* name : {GetParam().first, GetParam().second})
        EXPECT_EQ(Ninja(name).CanBeKilled(), std::string(name) != GetParam().reached) << name;
}

// The first three cases set neighbours in the order RL, RR, LR, LL against each other, and the
// last sets its two ends.
INSTANTIATE_TEST_SUITE_P(Order, OverlappingHitBoxes,
                         testing::Values(OverlapCase{"NinjaRR", "NinjaRL", "NinjaRL"},
                                         OverlapCase{"NinjaLR", "NinjaRR", "NinjaRR"},
                                         OverlapCase{"NinjaLL", "NinjaLR", "NinjaLR"},
                                         OverlapCase{"NinjaLL", "NinjaRL", "NinjaRL"}));

TEST_F(BattleTest, ATapOnANinjaAndThePowerUpReachesBoth)
{
    Boot();
    PlaceAt(h, "NinjaLL", kSpot);
    // The canvas origin is its centre, 540 above the bottom edge, so canvas y 200 is 740 when
    // measured from that edge.
    h.Find("helper")->SetAnchoredPosition({kSpot.x, kSpot.y + 540});  // anchored to the bottom edge
    h.Get<game::HelperScript>("helper")->HelperType = 1;
    h.Tap(kSpot);
    EXPECT_EQ(Game().Score, 1);
    EXPECT_EQ(Game().ExtraScore, 5);
    // One tap gives 1 for the ninja and 5 for the power-up, and the text shows the sum.
    EXPECT_EQ(TextOf("ScoreText"), "6");
}

TEST_F(BattleTest, ANinjaAtHomeOutOfViewCannotBeTapped)
{
    Boot();
    h.Tap(CentreOf("NinjaRRHitbox"));
    EXPECT_EQ(Game().Score, 0);
    // A ninja counts as killable even at home, so it is lying out of view that keeps the tap from
    // it, not its state.
    EXPECT_TRUE(Ninja("NinjaRR").CanBeKilled());
}

TEST_F(BattleTest, ATouchHeldDownCountsOnlyInTheFrameItBegan)
{
    Boot();
    PlaceAt(h, "NinjaRL", kSpot);
    Ninja("NinjaRL").MoveNinja(game::NinjaType::DoubleHit);
    Clip("NinjaRL").Stop();  // hold it still on the spot
    // MoveNinja has started the attack clip, which moves the ninja, so it is put back on the spot
    // once the clip is stopped.
    PlaceAt(h, "NinjaRL", kSpot);
    h.Press(kSpot);
    // If a held touch counted in every frame, the second frame would already kill this two-hit
    // ninja. One log line and one hit left show that it counted once.
    h.Step(10);
    EXPECT_EQ(h.LogLinesWith("Hit 1").size(), 1u);
    EXPECT_EQ(Ninja("NinjaRL").HitsCountLeft(), 1);
    h.Release(kSpot);
    // The release needs a frame of its own, so that the tap after it is seen as a new touch.
    h.Step();
    h.Tap(kSpot);
    EXPECT_EQ(Game().Score, 1);
}

TEST_F(BattleTest, TheSamuraiFacesTheTappedHalfAndSwings)
{
    // Both settings are stored before Boot so that the battle starts with this skin and this
    // attack.
    h.Settings().SetString(game::keys::kCurrentSkin, "RedArmoredSamurai");
    h.Settings().SetString(game::keys::kCurrentAttack, "ArmoredAttack");
    Boot();
    auto& samurai = *h.Find("Samurai");
    auto& skeleton = *h.Get<engine::Skeleton>("Samurai");
    EXPECT_EQ(skeleton.SkinName(), "RedArmoredSamurai");
    struct TapCase {
        float canvasX;
        float rotationY;
    };
    // Canvas x 0 belongs to the left half and x 1 to the right. The sides alternate, so each tap
    // after the first has to turn him round.
    for (const TapCase& c : {TapCase{400, 180}, TapCase{0, 0}, TapCase{1, 180}, TapCase{-400, 0}}) {
        h.Tap({c.canvasX, -450});
        EXPECT_EQ(samurai.rect.rotationY, c.rotationY) << "tap at canvas x " << c.canvasX;
        EXPECT_EQ(skeleton.CurrentAnimation(), "ArmoredAttack");
        EXPECT_FLOAT_EQ(skeleton.timeScale, 2.2f);
    }
    EXPECT_EQ(SoundsPlayed("swordSound"), 4);
    h.StepFor(0.5);
    EXPECT_EQ(skeleton.CurrentAnimation(), "Idle");
    // The swing's faster time scale has to be undone with it, or the idle animation would run at
    // 2.2 times its speed.
    EXPECT_FLOAT_EQ(skeleton.timeScale, 1);
}

TEST_F(BattleTest, PauseFreezesTheBattleButNotThePaceAndIgnoresTaps)
{
    Boot();
    h.StepFor(4.2);  // the first ninja is on its way
    // Which ninja comes first is up to the random spawns, so the test looks up the one that is
    // moving.
    const std::string attacker = MovingNinja();
    ASSERT_NE(attacker, "");
    ASSERT_TRUE(h.TapObject("pauseButton"));
    EXPECT_TRUE(Clicks().IsGamePaused);
    EXPECT_EQ(h.Engine().GetTime().timeScale, 0);
    EXPECT_EQ(h.Find("pausePopup")->rect.anchoredPosition.y, 0);

    // These values are taken after the pause and compared exactly below, since nothing may advance
    // them by even a fraction.
    const double clipTime = Clip(attacker).ClipTime();
    const double gameTime = h.Engine().GetTime().gameTime;
    const engine::Vec2 attackerSpot = CentreOf(attacker + "Hitbox");
    // The score is changed during the pause to show that the repeat time is still worked out from
    // it, although game time stands still.
    Game().Score = 40;
    h.StepFor(5);
    EXPECT_EQ(Clip(attacker).ClipTime(), clipTime) << "the attack stands still";
    EXPECT_EQ(h.Engine().GetTime().gameTime, gameTime);
    EXPECT_FLOAT_EQ(Game().RepeatTime, 0.6f) << "the pace still follows the score";
    EXPECT_EQ(Game().HitsLeft, 3) << "no strike lands while paused";
    // The samurai turns towards a tap in play, so an unchanged rotation shows that the tap did not
    // reach him either.
    const auto rotation = h.Find("Samurai")->rect.rotationY;
    h.Tap(attackerSpot);
    EXPECT_TRUE(Ninja(attacker).CanBeKilled()) << "a tap while paused is ignored";
    EXPECT_EQ(h.Find("Samurai")->rect.rotationY, rotation);
}

TEST_F(BattleTest, ResumeCountsTwoOneInRealTimeAndPlayResumesOnAWholeSecond)
{
    Boot();
    h.StepFor(3.5);
    for (int round = 0; round < 2; ++round) {  // every resume shows "2", then "1"
        ASSERT_TRUE(h.TapObject("pauseButton"));
        h.StepFor(0.3);
        ASSERT_TRUE(h.TapObject("resumeButton"));
        EXPECT_EQ(h.Find("pausePopup")->rect.anchoredPosition.y, 2000);
        EXPECT_EQ(TextOf("countdownText"), "2");
        // Measured in real time, because game time stands still until the countdown is over.
        const double resumedAt = h.Engine().GetTime().realTime;
        std::vector<std::string> shown{"2"};
        // The five-second limit makes a countdown that never ends fail the checks below instead of
        // hanging the test.
        while (Clicks().IsGamePaused && h.Engine().GetTime().realTime < resumedAt + 5) {
            h.Step();
            // Records the text only when it changes and skips the empty text, so each number
            // appears once however many frames it stays up.
            if (!TextOf("countdownText").empty() && TextOf("countdownText") != shown.back())
                shown.push_back(TextOf("countdownText"));
        }
        const double took = h.Engine().GetTime().realTime - resumedAt;
        EXPECT_EQ(shown, (std::vector<std::string>{"2", "1"}));
        // Play resumes on a whole second, so the wait depends on where within a second the button
        // was pressed: between 1 and 2 s. The margin of 0.02 is a little more than one frame of
        // 1/60 s.
        EXPECT_GE(took, 1 - 0.02);
        EXPECT_LE(took, 2 + 0.02);
        EXPECT_EQ(h.Engine().GetTime().timeScale, 1);
        EXPECT_EQ(TextOf("countdownText"), "");
    }
}

/// A frame may count up to 10 real seconds here, as after the app was suspended.
class StalledBattle : public BattleTest {
protected:
    StalledBattle() : BattleTest(WithMaxFrameSeconds(10)) {}
};

TEST_F(StalledBattle, ResumeStillFinishesWhenSecondsPassBetweenTwoFrames)
{
    Boot();
    h.StepFor(3.5);
    ASSERT_TRUE(h.TapObject("pauseButton"));
    ASSERT_TRUE(h.TapObject("resumeButton"));
    // Three seconds in a single frame jump over the whole countdown, which takes two at most, so
    // no frame falls on the moments when "1" or the end would normally be shown.
    h.LongFrame(3.0);
    for (int frame = 0; frame < 60 * 5 && Clicks().IsGamePaused; ++frame) h.Step();
    EXPECT_FALSE(Clicks().IsGamePaused) << "the game must never stay paused for good";
    EXPECT_EQ(h.Engine().GetTime().timeScale, 1);
}

TEST_F(BattleTest, LosingFocusPausesTheBattle)
{
    Boot();
    h.StepFor(4.5);
    h.Engine().ReportFocus(false);
    // The lost focus is reported between frames, and the step gives the battle a frame in which to
    // act on it.
    h.Step();
    EXPECT_TRUE(Clicks().IsGamePaused);
    EXPECT_EQ(h.Find("pausePopup")->rect.anchoredPosition.y, 0);
    h.Engine().ReportFocus(true);
    h.Step();
    EXPECT_TRUE(Clicks().IsGamePaused) << "coming back shows the popup; the player resumes";
}

TEST_F(BattleTest, PopupControlsLeaveTheBattleWithTimeRunning)
{
    Boot();
    h.StepFor(3.5);
    ASSERT_TRUE(h.TapObject("pauseButton"));
    ASSERT_TRUE(h.TapObject("homeButton"));
    // The time scale belongs to the engine, not to the screen. Leaving it at 0 would hold the
    // clips of the next screen too.
    EXPECT_EQ(h.Engine().GetTime().timeScale, 1);
    EXPECT_EQ(h.Screen().Name(), "MainMenu");
}

}  // namespace
}  // namespace battletest
