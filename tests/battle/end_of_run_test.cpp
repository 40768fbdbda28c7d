// end_of_run_test.cpp: the samurai's fall hands the run to the score screen: the best score, the
// leaderboard report, the ad, and the lesson and levels paths.
#include "battle_test.h"

#include "engine/behaviour.h"
#include "engine/components.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/screen.h"
#include "game/settings_keys.h"
#include "tutorials/how_to_play_script.h"

namespace battletest {
namespace {

using game::keys::kBestScore;
using game::keys::kYourScore;

/// The end of the samurai's fall, as its clip calls it; the score screen loads at the end of the frame.
void FinishGame(rgtest::ScreenHarness& h) { engine::InvokeOperation(*h.Find("Samurai"), "FinishGame"); }

// Nobody taps, so the strikes end the run with a total of 0, which still counts as a best because
// none was stored.
TEST_F(BattleTest, AnIdleRunEndsByItselfAndBecomesTheFirstBestScoreReportedWhenSignedIn)
{
    SignIn();
    Boot();
    // The bound of 3600 frames keeps a run that never ends from hanging the test; the checks below
    // then fail instead.
    for (int frame = 0; frame < 60 * 60 && h.Screen().Name() == "SampleScene"; ++frame) h.Step();
    EXPECT_EQ(h.LogLinesWith("ScoreScene").size(), 1u) << "the end of the fall asks for the score screen";
    EXPECT_EQ(h.Settings().GetInt(kBestScore), 0);
    h.Step(3);
    // This line counts reports with either result and the next only successful ones, so together
    // they demand exactly one report, and that it succeeded.
    EXPECT_EQ(h.LogLinesWith("(Tamberline) Leaderboard update success: ").size(), 1u);
    EXPECT_EQ(h.LogLinesWith("(Tamberline) Leaderboard update success: True").size(), 1u);
}

// One finished run: the best stored before it, its two score parts, and what must be stored and
// reported after it.
struct BestCase {
    int storedBest;  // -1: none
    int kills;
    int extra;
    int bestAfter;
    bool reported;
};

class BestScore : public BattleTest, public testing::WithParamInterface<BestCase> {};

// The total is kills plus extra. With 7 stored, 5 + 2 = 7 is a tie and changes nothing, while 6 +
// 2 = 8 is stored and reported.
TEST_P(BestScore, OnlyAStrictlyGreaterTotalIsANewBest)
{
    const BestCase& c = GetParam();
    SignIn();
    // With -1 the key is left unset, which is not the same as a stored 0: a first total of 0 is
    // still reported.
    if (c.storedBest >= 0) h.Settings().SetInt(kBestScore, c.storedBest);
    Boot();
    Game().Score = c.kills;
    Game().ExtraScore = c.extra;
    FinishGame(h);
    EXPECT_EQ(h.Settings().GetInt(kBestScore), c.bestAfter);
    EXPECT_EQ(h.Settings().GetInt(kYourScore), c.kills + c.extra);
    h.Step(3);
    EXPECT_EQ(h.LogLinesWith("Leaderboard update success").size(), c.reported ? 1u : 0u);
    ASSERT_EQ(h.Screen().Name(), "ScoreScene");
    const auto* banner = h.Find("newBestText")->Get<engine::Text>();
    // A first best of 0 is reported but shows no banner, hence the second condition.
    EXPECT_EQ(banner->enabled, c.reported && c.bestAfter > 0) << "the score screen celebrates a raise, never a tie";
}

INSTANTIATE_TEST_SUITE_P(Totals, BestScore,
                         testing::Values(BestCase{-1, 0, 0, 0, true}, BestCase{7, 5, 2, 7, false},
                                         BestCase{7, 6, 2, 8, true}, BestCase{30, 4, 0, 30, false}),
                         [](const testing::TestParamInfo<BestCase>& tested) {
                             // The names come out as NoBestTotal0, Best7Total7, Best7Total8 and
                             // Best30Total4; they must stay distinct, as the test framework
                             // rejects duplicates.
                             const BestCase& c = tested.param;
                             return (c.storedBest < 0 ? std::string("NoBest") : "Best" + std::to_string(c.storedBest)) +
                                    "Total" + std::to_string(c.kills + c.extra);
                         });

TEST_F(BattleTest, TheRunEndsWhenTheRopeIsCut)
{
    Boot();
    Game().Score = 41;  // a fast pace, so ninjas are out when the rope goes
    for (int frame = 0; frame < 60 * 60 && Game().HitsLeft > 0; ++frame) h.Step();
    ASSERT_EQ(Game().HitsLeft, 0) << "three strikes did not land";
    // Both values are taken at the cut, so whatever the fall adds shows up as a difference from
    // them.
    const std::size_t sentBefore = h.LogLinesWith("Move : ").size();
    const std::int32_t atTheCut = Game().TotalScore();
    // The fall: nobody more is sent, and a kill or a power-up scores nothing.
    Game().IncreaseScore(1, false);
    Game().IncreaseScore(5, true);
    EXPECT_EQ(Game().TotalScore(), atTheCut);
    for (int frame = 0; frame < 60 * 5 && h.Screen().Name() == "SampleScene"; ++frame) h.Step();
    EXPECT_EQ(h.LogLinesWith("Move : ").size(), sentBefore);
    ASSERT_EQ(h.Screen().Name(), "ScoreScene");
    // The refused kill and power-up must not reach the stored best either.
    EXPECT_EQ(h.Settings().GetInt(kBestScore), atTheCut);
}

TEST_F(BattleTest, AHeartTappedDuringTheFallChangesNothing)
{
    Boot();
    Game().Score = 3;  // an early pace: no other strike lands during the fall
    for (int frame = 0; frame < 60 * 60 && Game().HitsLeft > 0; ++frame) h.Step();
    ASSERT_EQ(Game().HitsLeft, 0) << "three strikes did not land";
    const std::size_t sentBefore = h.LogLinesWith("Move : ").size();
    const std::int32_t atTheCut = Game().TotalScore();
    // A heart that rose just before the cut, tapped as it hovers during the fall.
    h.Get<game::HelperScript>("helper")->HelperType = 3;
    Clip("helper").Play();
    // Time for the clip to lift the power-up to where a tap can hit it, yet short enough that the
    // score screen has not loaded.
    h.StepFor(0.6);
    ASSERT_EQ(h.Screen().Name(), "SampleScene");
    const std::int32_t heartsBefore = Game().HitsLeft;
    ASSERT_TRUE(h.TapObject("helperHitBox"));
    h.Step();
    // Without proof that the tap was taken, an unchanged heart count would show nothing.
    ASSERT_EQ(SoundsPlayed("helperSound"), 1) << "the tap did not take the power-up";
    ASSERT_EQ(heartsBefore, 0);
    EXPECT_EQ(Game().HitsLeft, 0);
    for (int frame = 0; frame < 60 * 5 && h.Screen().Name() == "SampleScene"; ++frame) h.Step();
    EXPECT_EQ(h.LogLinesWith("Move : ").size(), sentBefore) << "the heart revived the run";
    ASSERT_EQ(h.Screen().Name(), "ScoreScene");
    EXPECT_EQ(h.Settings().GetInt(kBestScore), atTheCut);
    // Ten coins for each point of the total: a total of 3 pays 30.
    EXPECT_EQ(h.Settings().GetInt(game::keys::kPlayerCoins), atTheCut * 10);
}

// SignIn is left out here. HasKey is asked because a best of 0 could not be told from a missing
// one by its value.
TEST_F(BattleTest, NotSignedInSkipsTheReportButKeepsTheBest)
{
    Boot();
    FinishGame(h);
    h.Step(3);
    EXPECT_TRUE(h.Settings().HasKey(kBestScore));
    EXPECT_TRUE(h.LogLinesWith("Leaderboard").empty());
}

TEST_F(BattleTest, InLevelsModeTheFallLosesTheLevel)
{
    Boot();
    // The mode is set once the screen is up, so the end of the run has to go by the setting as it
    // stands then.
    h.Settings().SetString(game::keys::kGameMode, "Levels");
    h.Settings().SetString(game::keys::kCurrentLevelStars, "3");
    FinishGame(h);
    EXPECT_EQ(h.Settings().GetString(game::keys::kCurrentLevelStars), "");
    EXPECT_FALSE(h.Settings().HasKey(kBestScore));
    EXPECT_FALSE(h.Settings().HasKey(kYourScore));
}

// Each seed gives one repeatable run, so the count is the same every time. At four in five, about
// 48 of the 60 runs would show the ad.
TEST(AdDraw, AboutFourRunEndsInFiveShowTheLoadedAd)
{
    int shown = 0;
    constexpr int kRuns = 60;
    for (std::uint64_t seed = 1; seed <= kRuns; ++seed) {
        // Deriving from the fixture inside the loop gives each seed its own engine, destroyed
        // before the next one starts. TestBody is pure virtual in the base, so it needs a body
        // although nothing runs it.
        struct Run : BattleTest {
            explicit Run(std::uint64_t seed) : BattleTest(WithSeed(seed)) {}
            void TestBody() override {}
            int EndRun()
            {
                Boot("SampleScene", false);
                h.Step();  // the ad has loaded
                engine::InvokeOperation(*h.Find("Samurai"), "FinishGame");
                h.Step();
                return ads.Shown();
            }
        } run(seed);
        shown += run.EndRun();
    }
    // The bounds are loose on purpose: more than 36 of 60, but not all of them.
    EXPECT_GT(shown, kRuns * 3 / 5);
    EXPECT_LT(shown, kRuns) << "a draw of 1 shows no ad";
}

TEST_F(BattleTest, AnAdThatHasNotLoadedIsNotShownAndAShownOneClosesByItsControl)
{
    Boot("SampleScene", false);
    FinishGame(h);  // before the first frame: the ad has not loaded
    h.Step();
    EXPECT_EQ(ads.Shown(), 0);
    EXPECT_EQ(h.Engine().Overlay(), nullptr);

    // A second ad is driven by hand, free of the random draw, through load, show and close.
    auto ad = ads.CreateInterstitial("test-unit");
    ad->Load({});
    h.Step();
    ASSERT_TRUE(ad->IsLoaded());
    ad->Show();
    h.Step();
    ASSERT_NE(h.Engine().Overlay(), nullptr);
    const engine::GameObject* close = h.Engine().Overlay()->Find("houseAdClose");
    ASSERT_NE(close, nullptr);
    // The centre of the control's own rect is carried through its matrix to the canvas point that
    // the tap needs.
    h.Tap(close->CanvasMatrix().Apply(close->LocalRect().Center()));
    h.Step();
    EXPECT_EQ(h.Engine().Overlay(), nullptr) << "the close control ends the ad";
}

TEST_F(BattleTest, AStrikeOnTheLessonScreenIsIgnored)
{
    Boot("HowToPlayScene");
    auto& ninja = Ninja("NinjaRR");
    ninja.MoveNinja(game::NinjaType::Normal);  // the lesson never does this; a strike must still be harmless
    // Long enough for the strike to land, which the check that the ninja can no longer be killed
    // confirms; otherwise the untouched hearts would prove nothing.
    h.StepFor(0.8);
    EXPECT_FALSE(ninja.CanBeKilled()) << "the strike landed";
    EXPECT_EQ(h.Screen().Name(), "HowToPlayScene");
    EXPECT_EQ(h.Get<game::HowToPlayScript>("Scene")->HitsLeft, 3);
}

}  // namespace
}  // namespace battletest
