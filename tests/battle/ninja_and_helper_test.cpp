// ninja_and_helper_test.cpp: strikes and kills, the double-hit and friendly kinds, kill-all, and the
// power-up's kinds and effects.
#include "battle_test.h"

#include <set>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/random.h"
#include "game/settings_keys.h"

namespace battletest {
namespace {

/// Sends the ninja and runs until its attack clip has reached `clipSeconds`.
void SendAndRun(rgtest::ScreenHarness& h, game::NinjaScript& ninja, game::NinjaType type, double clipSeconds)
{
    ninja.MoveNinja(type);
    // The loop also ends when the clip stops playing, so a clip shorter than `clipSeconds` cannot
    // hang the test. The 1e-9 absorbs rounding in the summed frame times, which could otherwise
    // cost one frame too many.
    auto& clip = *ninja.Object().Get<engine::ClipPlayer>();
    while (clip.IsPlaying() && clip.ClipTime() + 1e-9 < clipSeconds) h.Step();
}

TEST_F(BattleTest, ATapDuringTheStrikeKillsAndCostsNothing)
{
    Boot();
    auto& ninja = Ninja("NinjaRL");
    SendAndRun(h, ninja, game::NinjaType::Normal, 0.72);  // the strike has begun
    // Without this check a change in the clip's timing could turn the test into one of a tap
    // before the strike, and it would still pass.
    ASSERT_EQ(h.Get<engine::Skeleton>("NinjaRL")->CurrentAnimation(), "animation");
    h.Tap(CentreOf("NinjaRLHitbox"));
    EXPECT_EQ(Game().Score, 1);
    // A further second gives the strike that was under way time to land, so three hearts left
    // means the kill cancelled it.
    h.StepFor(1);
    EXPECT_EQ(Game().HitsLeft, 3);
}

TEST_F(BattleTest, ATapAfterTheStrikeLandedDoesNothing)
{
    Boot();
    auto& ninja = Ninja("NinjaRL");
    SendAndRun(h, ninja, game::NinjaType::Normal, 0.7);
    // Stops on the very frame the heart is lost, so the tap below comes right after the strike.
    // The limit of 60 frames lets a strike that never lands fail the assertion instead of looping
    // for ever.
    for (int frame = 0; frame < 60 && Game().HitsLeft == 3; ++frame) h.Step();
    ASSERT_EQ(Game().HitsLeft, 2) << "the strike landed";
    h.Tap(CentreOf("NinjaRLHitbox"));
    EXPECT_EQ(Game().Score, 0);
}

TEST_F(BattleTest, ADoubleHitNinjaTakesTwoTapsAndLooksOrdinaryAfterTheFirst)
{
    Boot();
    auto& ninja = Ninja("NinjaLR");
    SendAndRun(h, ninja, game::NinjaType::DoubleHit, 0.3);
    EXPECT_EQ(h.Get<engine::Skeleton>("NinjaLR")->SkinName(), "red");
    h.Tap(CentreOf("NinjaLRHitbox"));
    // The first tap takes the warning colour away: "skin 1" is the skin normal ninjas wear. It is
    // logged as a hit but scores nothing.
    EXPECT_EQ(h.Get<engine::Skeleton>("NinjaLR")->SkinName(), "skin 1");
    EXPECT_EQ(h.LogLinesWith("Hit 1").size(), 1u);
    EXPECT_EQ(Game().Score, 0);
    h.Tap(CentreOf("NinjaLRHitbox"));
    EXPECT_EQ(Game().Score, 1);
    // The kill fills the count up again, so the next double-hit ninja sent from this side needs
    // two taps.
    EXPECT_EQ(ninja.HitsCountLeft(), 2);
}

TEST_F(BattleTest, ADoubleHitNinjaThatStruckAfterOneTapNeedsOneTapNextTime)
{
    Boot();
    auto& ninja = Ninja("NinjaLR");
    SendAndRun(h, ninja, game::NinjaType::DoubleHit, 0.3);
    h.Tap(CentreOf("NinjaLRHitbox"));
    while (ninja.IsNinjaMoving) h.Step();  // its strike lands and it goes home
    // Going home after a strike does not refill the count, and neither does the next MoveNinja.
    // The count goes 2, 1 after the tap, still 1 on the second trip, and the single tap there
    // kills.
    EXPECT_EQ(ninja.HitsCountLeft(), 1);
    SendAndRun(h, ninja, game::NinjaType::DoubleHit, 0.3);
    h.Tap(CentreOf("NinjaLRHitbox"));
    EXPECT_EQ(Game().Score, 1);
}

TEST_F(BattleTest, SurvivalSendsNormalNinjasAndTheSamuraiKeepsTheSkinHeWears)
{
    // What a window reads ahead of their skins: the normal ninja's alone, and no other warrior's.
    h.Settings().SetString(game::keys::kCurrentSkin, "RedArmoredSamurai");
    // The skin setting has to be stored before Boot, because the samurai already wears it when
    // Boot returns.
    Boot();
    for (const char* ninja : {"NinjaRR", "NinjaRL", "NinjaLR", "NinjaLL"})
        EXPECT_EQ(Ninja(ninja).Object().Get<engine::Skeleton>()->SkinsAhead(), std::vector<std::string>{"skin 1"});
    const engine::Skeleton& samurai = *h.Find("Samurai")->Get<engine::Skeleton>();
    EXPECT_EQ(samurai.SkinName(), "RedArmoredSamurai");
    EXPECT_EQ(samurai.SkinsAhead(), std::vector<std::string>{});
}

TEST_F(BattleTest, AFriendlyNinjaNeverStrikes)
{
    Boot();
    auto& ninja = Ninja("NinjaLL");
    // One second is past the 0.72 s at which a normal ninja is already striking, so a friendly one
    // that could strike would have begun by now.
    SendAndRun(h, ninja, game::NinjaType::Friendly, 1.0);
    EXPECT_EQ(h.Get<engine::Skeleton>("NinjaLL")->SkinName(), "blue");
    EXPECT_NE(h.Get<engine::Skeleton>("NinjaLL")->CurrentAnimation(), "animation");
    h.StepFor(1);
    EXPECT_EQ(Game().HitsLeft, 3);
}

TEST_F(BattleTest, KillAllCreditsNothingAndADyingNinjaCanStillBeTapped)
{
    Boot();
    auto& ninja = Ninja("NinjaRR");
    SendAndRun(h, ninja, game::NinjaType::Normal, 0.3);
    // This ninja has only just been sent while the other is 0.3 s into its clip, so kill-all is
    // tried at two stages of the attack.
    Ninja("NinjaLL").MoveNinja(game::NinjaType::Normal);
    Game().KillAllEnemies();
    EXPECT_EQ(Game().Score, 0);
    for (const char* name : {"NinjaRR", "NinjaLL"}) {
        EXPECT_FALSE(Clip(name).IsPlaying()) << name;
        EXPECT_EQ(h.Get<engine::Skeleton>(name)->CurrentAnimation(), "die") << name;
    }
    // Kill-all plays the dying animation but leaves the ninja killable, which is why a tap can
    // still earn the point below.
    EXPECT_TRUE(ninja.CanBeKilled());
    // Lets the dying animation move off zero. Otherwise the track time after the tap could not be
    // smaller, and a restart could not be seen.
    h.StepFor(0.1);
    const double dyingFor = h.Get<engine::Skeleton>("NinjaRR")->TrackTime();
    h.Tap(CentreOf("NinjaRRHitbox"));
    EXPECT_EQ(Game().Score, 1);
    EXPECT_LT(h.Get<engine::Skeleton>("NinjaRR")->TrackTime(), dyingFor) << "the dying animation starts over";
    h.StepFor(1);
    EXPECT_FALSE(ninja.IsNinjaMoving) << "home again when the die animation ends";
    EXPECT_EQ(h.Find("NinjaRR")->rect.anchoredPosition, (engine::Vec2{1440, 300}));
}

/// Survival screens run to the first power-up with the state set just before it comes. Each run is
/// the game launched again on the same data folder, its screen seeded as a first launch with that
/// seed would seed it: the same runs as fresh harnesses, without making new databases for each.
class FirstPowerUps : public BattleTest {
public:
    // GoogleTest declares TestBody pure virtual. This empty body lets the fixture be built as a
    // plain object, outside TEST_F, and driven by hand.
    void TestBody() override {}

    int Kind(std::uint64_t seed, int hitsLeft, bool ninjaMoving)
    {
        h.Relaunch();
        h.Settings().SetInt(game::keys::kPlaySounds, 0);
        // Neighbouring seeds 1, 2, 3 become widely spaced generator seeds. The product may wrap,
        // which is well defined for unsigned numbers.
        const std::uint64_t firstScreenSeed = engine::Random(seed * 0x9E3779B97F4A7C15ull + 1).Next();
        // A failed boot puts -1 into the set of kinds, which matches no expected set, so the test
        // fails instead of quietly losing a run.
        if (!h.Engine().Boot("SampleScene", firstScreenSeed)) return -1;
        // The power-up gets its kind on frame 600, ten seconds in at 60 frames a second. Stopping
        // one frame short leaves room to set the state it will look at.
        h.Step(599);
        // Clears away whatever the random spawns have sent by now, so that `ninjaMoving` alone
        // decides whether a ninja is on its way. The hearts are set afterwards, which overwrites
        // any loss to earlier strikes.
        for (const char* name : {"NinjaRR", "NinjaRL", "NinjaLR", "NinjaLL"}) Ninja(name).KillNinja();
        if (ninjaMoving) Ninja("NinjaRR").HowToPlayMoveNinja();
        Game().HitsLeft = hitsLeft;
        h.Step();
        return h.Get<game::HelperScript>("helper")->HelperType;
    }
};

// Gathers the kinds seen over 30 fixed seeds. The result is the same on every run, but a kind
// counts as possible only if one of these seeds draws it.
std::set<int> FirstPowerUpKinds(int hitsLeft, bool ninjaMoving)
{
    FirstPowerUps runs;
    std::set<int> kinds;
    for (std::uint64_t seed = 1; seed <= 30; ++seed) kinds.insert(runs.Kind(seed, hitsLeft, ninjaMoving));
    return kinds;
}

// Kind 1 (extra score) can come at any time, kind 2 (kill-all) needs a moving ninja, and kind 3 (a
// heart) needs a heart to be missing. The last case meets both conditions and so allows all three.
TEST(PowerUpKinds, FollowTheHeartsAndTheMovingNinjas)
{
    EXPECT_EQ(FirstPowerUpKinds(3, false), (std::set<int>{1}));
    EXPECT_EQ(FirstPowerUpKinds(3, true), (std::set<int>{1, 2}));
    EXPECT_EQ(FirstPowerUpKinds(2, false), (std::set<int>{1, 3}));
    EXPECT_EQ(FirstPowerUpKinds(1, true), (std::set<int>{1, 2, 3}));
}

TEST_F(BattleTest, PowerUpEffects)
{
    Boot();
    auto& helper = *h.Get<game::HelperScript>("helper");
    // Setting the kind by hand and calling the click directly tests each effect without waiting
    // for a power-up to appear.
    helper.HelperType = 1;
    helper.ClickHelper();
    EXPECT_EQ(Game().ExtraScore, 5);
    // The text shows the score and the extra score together, here 0 + 5.
    EXPECT_EQ(TextOf("ScoreText"), "5");
    EXPECT_EQ(h.Find("helper")->rect.anchoredPosition.y, -400) << "put away";

    // Writing HitsLeft does not touch the pictures, so the rope is put into its worn state by hand
    // to match two hearts.
    Game().HitsLeft = 2;
    ImageOf("rope").enabled = false;
    ImageOf("wornRope1").enabled = true;
    helper.HelperType = 3;
    helper.ClickHelper();
    EXPECT_EQ(Game().HitsLeft, 3);
    EXPECT_TRUE(ImageOf("rope").enabled);
    EXPECT_FALSE(ImageOf("wornRope1").enabled);
    EXPECT_TRUE(Clip("heart3").IsPlaying("GainHealthAnimaiton"));

    // Going from one heart to two shows the first worn rope and plays the second heart's clip; the
    // whole rope returns only at three.
    Game().HitsLeft = 1;
    Game().AddHealth();
    EXPECT_TRUE(ImageOf("wornRope1").enabled);
    EXPECT_TRUE(Clip("heart2").IsPlaying("GainHealthAnimaiton"));

    Ninja("NinjaLL").MoveNinja(game::NinjaType::Normal);
    helper.HelperType = 2;
    helper.ClickHelper();
    EXPECT_EQ(h.Get<engine::Skeleton>("NinjaLL")->CurrentAnimation(), "die");
    EXPECT_EQ(Game().Score, 0);

    helper.HelperType = 7;  // an unknown kind only plays the sound and goes away
    helper.ClickHelper();
    // One sound for each of the four clicks, kinds 1, 3, 2 and 7. The direct AddHealth call adds
    // none.
    EXPECT_EQ(SoundsPlayed("helperSound"), 4);
}

TEST_F(BattleTest, AWaveChangeUnderWayWhenThePowerUpsStartStopsThemForTheRun)
{
    Boot();
    Game().HitsLeft = 1000;  // the run must go on
    h.StepFor(7);
    Game().Score = 10;  // the spawn at 8.5 s changes the wave and holds until 10.5 s
    // The power-ups would start at 10 s, inside the hold from 8.5 s to 10.5 s. The run goes on to
    // 37 s, long enough to show that they do not start late either.
    h.StepFor(30);
    EXPECT_FALSE(Clip("helper").IsPlaying());
    EXPECT_EQ(h.Get<game::HelperScript>("helper")->HelperType, 0) << "no power-up was ever given a kind";
}

TEST_F(BattleTest, TheSecondCloudLayerStartsOnce)
{
    Boot();
    auto& clouds = *h.Get<game::CloudAnimationScript>("wavePalette");
    clouds.StartCloudAnimation2();
    h.StepFor(1);
    const double time = Clip("movingClouds2").ClipTime();
    // A restart would put the clip back to its beginning, so an unchanged clip time shows that the
    // second call did nothing.
    clouds.StartCloudAnimation2();
    EXPECT_EQ(Clip("movingClouds2").ClipTime(), time);
    EXPECT_TRUE(clouds.isStarted);
}

}  // namespace
}  // namespace battletest
