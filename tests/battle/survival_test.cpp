// survival_test.cpp: the run's timeline, its pace and waves, the spawner and the hearts.
#include "battle_test.h"

#include "engine/object.h"
#include "game/settings_keys.h"

namespace battletest {
namespace {

struct PaceCase {
    int score;
    // Seconds between spawns: at 2.25 they come at 4, 6.25 and 8.5 s.
    float repeatTime;
};

class SurvivalPace : public BattleTest, public testing::WithParamInterface<PaceCase> {};

TEST_P(SurvivalPace, FollowsTheKillScore)
{
    Boot();
    h.Step();  // the pace starts from a score of 0, as every run does
    Game().Score = GetParam().score;
    Game().ExtraScore = 50;  // power-up points never quicken the pace
    // The pace is worked out during a frame, so the new score shows in `RepeatTime` only after
    // this step.
    h.Step();
    EXPECT_FLOAT_EQ(Game().RepeatTime, GetParam().repeatTime);
}

// Several pairs sit on either side of a band's edge: 9 and 10, 30 and 31, 80 and 81, 165 and 166.
// Scores 3 and 4 share one pace. Moving an edge by a single kill therefore fails a case.
INSTANTIATE_TEST_SUITE_P(Bands, SurvivalPace,
                         testing::Values(PaceCase{0, 2.25f}, PaceCase{3, 2.25f}, PaceCase{4, 2.25f}, PaceCase{9, 2.25f},
                                         PaceCase{10, 1.5f}, PaceCase{13, 1.3f}, PaceCase{22, 1.15f},
                                         PaceCase{26, 0.95f}, PaceCase{30, 0.8f}, PaceCase{31, 0.85f},
                                         PaceCase{40, 0.6f}, PaceCase{48, 0.45f}, PaceCase{58, 0.3f},
                                         PaceCase{70, 0.225f}, PaceCase{80, 0.15f}, PaceCase{81, 0.1f},
                                         PaceCase{135, 0.08f}, PaceCase{165, 0.05f}, PaceCase{166, 0.03f}));

TEST_F(BattleTest, OpeningTimelineCountsDownThenSendsTheFirstNinjaAndPowerUp)
{
    Boot();
    EXPECT_EQ(TextOf("countdownText"), "3");
    EXPECT_EQ(h.Settings().GetString(game::keys::kGameMode), "Survival");
    h.StepFor(1);
    EXPECT_EQ(TextOf("countdownText"), "2");
    h.StepFor(1);
    EXPECT_EQ(TextOf("countdownText"), "1");
    EXPECT_LT(h.Find("pauseButton")->rect.anchoredPosition.y, 0) << "the pause button waits out of reach";
    h.StepFor(1);
    EXPECT_EQ(TextOf("countdownText"), "");
    // One tick each for 3, 2 and 1, then a single beep as the text empties.
    EXPECT_EQ(SoundsPlayed("counterSound"), 3);
    EXPECT_EQ(SoundsPlayed("beepSound"), 1);
    EXPECT_EQ(h.Find("pauseButton")->rect.anchoredPosition, (engine::Vec2{-20, 20}));
    EXPECT_TRUE(Clip("wavePalette").IsPlaying("WaveSlideIn"));
    EXPECT_EQ(h.LogLinesWith("COUR"), (std::vector<std::string>{"COUR 2", "COUR 1", "COUR 0"}));

    // Ends one frame before 4 s, so the single step after it ties the first ninja to an exact
    // frame. The power-up at 10 s is pinned the same way below.
    h.StepFor(1 - h.StepSeconds());
    EXPECT_EQ(MovingNinja(), "") << "no ninja before 4 s";
    h.Step();
    EXPECT_NE(MovingNinja(), "") << "the first ninja at 4 s";
    EXPECT_EQ(h.LogLinesWith("Move : ").size(), 1u);

    Game().HitsLeft = 10;  // the untouched ninjas' strikes would cut the rope before 10 s
    h.StepFor(6 - h.StepSeconds());
    EXPECT_FALSE(Clip("helper").IsPlaying());
    h.Step();
    EXPECT_TRUE(Clip("helper").IsPlaying()) << "the first power-up at 10 s";
}

TEST_F(BattleTest, SoundOffKeepsTheCountdownSilent)
{
    Boot("SampleScene", false);
    h.StepFor(4);
    // Counts cannot be negative, so a sum of zero means that none of the three played. Four
    // seconds cover the whole countdown and the start of the fight.
    EXPECT_EQ(SoundsPlayed("counterSound") + SoundsPlayed("beepSound") + SoundsPlayed("battleMusic"), 0);
}

TEST_F(BattleTest, AWaveChangesAtTheNextSpawnAndHoldsTheSpawnerTwoSeconds)
{
    Boot();
    h.StepFor(4);  // the first ninja has gone
    Game().Score = 10;
    const std::size_t moves = h.LogLinesWith("Move : ").size();
    // The spawner is already waiting out the 2.25 s chosen at 4 s, so the 1.5 s pace that a score
    // of 10 brings does not shorten this wait: the change comes at 6.25 s.
    h.StepFor(2.25);  // the next spawn step finds the threshold
    EXPECT_EQ(Game().CurrentWave(), 2);
    EXPECT_TRUE(Game().PauseFlags());
    EXPECT_FLOAT_EQ(Game().FlagsRepeatTime(), 9);
    EXPECT_TRUE(Clip("wavePalette").IsPlaying("WaveSlideOut"));
    // Runs from 6.25 s to one frame before 8.25 s. The next step must end the hold, rename the
    // banner and send a ninja, all in the same frame.
    h.StepFor(2 - h.StepSeconds());
    EXPECT_EQ(h.LogLinesWith("Move : ").size(), moves) << "nothing is sent while the banner changes";
    h.Step();
    EXPECT_FALSE(Game().PauseFlags());
    EXPECT_EQ(TextOf("WaveText"), "Wave : 2");
    EXPECT_TRUE(Clip("wavePalette").IsPlaying("WaveSlideIn"));
    EXPECT_EQ(h.LogLinesWith("Move : ").size(), moves + 1);
}

TEST_F(BattleTest, WavesStepOneAtATimeAndPowerUpPointsNeverCount)
{
    Boot();
    Game().HitsLeft = 1000;  // the run must not end while the waves go by
    h.StepFor(4);
    Game().Score = 9;
    Game().ExtraScore = 500;
    // Long enough for the spawns at 6.25 and 8.5 s. With 9 kills and 500 extra points the wave
    // stays at 1, so the threshold of 10 looks at `Score` alone.
    h.StepFor(5);
    EXPECT_EQ(Game().CurrentWave(), 1);
    Game().Score = 200;  // far past every threshold: still one wave per spawn
    h.StepFor(0.2);
    for (int expected = 2; expected <= 4; ++expected) {
        // Waits for the spawn that raises the wave, for 600 frames at most. The two seconds after
        // it are the hold, at the end of which the banner shows the new number.
        for (int frame = 0; frame < 600 && Game().CurrentWave() < expected; ++frame) h.Step();
        EXPECT_EQ(Game().CurrentWave(), expected);
        h.StepFor(2);
        EXPECT_EQ(TextOf("WaveText"), "Wave : " + std::to_string(expected));
    }
    EXPECT_FLOAT_EQ(Game().FlagsRepeatTime(), 4);
}

TEST_F(BattleTest, OnlyIdleNinjasAreSent)
{
    Boot();
    Game().HitsLeft = 1000;
    for (const char* name : {"NinjaRR", "NinjaRL", "NinjaLR", "NinjaLL"}) Ninja(name).HowToPlayMoveNinja();
    // Counted after the four are sent by hand, so that any lines from those moves stay out of the
    // comparison. The 7 s that follow take in the spawns due at 4 and 6.25 s.
    const std::size_t moves = h.LogLinesWith("Move : ").size();
    h.StepFor(7);
    EXPECT_EQ(h.LogLinesWith("Move : ").size(), moves) << "with all four out, a spawn sends nothing";
}

TEST_F(BattleTest, EachLandedStrikeCostsAHeartAndFraysTheRope)
{
    Boot();
    struct Expect {
        int hitsLeft;
        const char* rope;
        const char* heart;
    };
    // The heart lost carries the number of the count before the strike: going from 3 to 2 takes
    // `heart3` and shows `wornRope1`, going from 2 to 1 takes `heart2` and shows `wornRope2`.
    const Expect steps[] = {{2, "wornRope1", "heart3"}, {1, "wornRope2", "heart2"}};
    for (const Expect& e : steps) {
        for (int frame = 0; frame < 60 * 20 && Game().HitsLeft > e.hitsLeft; ++frame) h.Step();
        ASSERT_EQ(Game().HitsLeft, e.hitsLeft);
        EXPECT_TRUE(Clip(e.heart).IsPlaying("LoseHealthAnimaiton"));
        for (const char* rope : {"rope", "wornRope1", "wornRope2"})
            EXPECT_EQ(ImageOf(rope).enabled, std::string(rope) == e.rope) << rope;
        // Looked at on the frame the heart goes, while the striker is still out: moving yet no
        // longer killable. Any of the four may be the one, as the spawner picks who is sent.
        bool struckOneCannotBeKilled = false;
        for (const char* name : {"NinjaRR", "NinjaRL", "NinjaLR", "NinjaLL"})
            struckOneCannotBeKilled |= Ninja(name).IsNinjaMoving && !Ninja(name).CanBeKilled();
        EXPECT_TRUE(struckOneCannotBeKilled) << "the ninja whose strike landed cannot be killed any more";
    }
}

TEST_F(BattleTest, TheLastHeartCutsTheRopeAndDropsTheSamurai)
{
    // Nothing is tapped in this run, so strikes alone use up the hearts. The loop leaves on the
    // first frame at zero, and the checks below see the rope just as it is cut.
    Boot();
    while (Game().HitsLeft > 0) h.Step();
    EXPECT_EQ(SoundsPlayed("fallingSound"), 1);
    EXPECT_TRUE(Clip("heart1").IsPlaying("LoseHealthAnimaiton"));
    for (const char* hidden : {"rope", "wornRope1", "wornRope2", "leftRopeKnot", "middleRopeKnot", "rightRopeKnot"})
        EXPECT_FALSE(ImageOf(hidden).enabled) << hidden;
    // With the whole and worn rope images and the knots hidden, these three pieces take over, each
    // playing a skeleton animation and a clip together.
    for (const char* piece : {"rightRope", "middleRope", "leftRope"}) {
        EXPECT_EQ(h.Get<engine::Skeleton>(piece)->CurrentAnimation(), "animation") << piece;
        EXPECT_TRUE(Clip(piece).IsPlaying()) << piece;
    }
    EXPECT_TRUE(Clip("Samurai").IsPlaying("SamuraiFall"));
}

}  // namespace
}  // namespace battletest
