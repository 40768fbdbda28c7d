// how_to_play_levels_test.cpp: the levels lesson on its real screen: the same one-ninja lesson as the
// survival one, with its own mode, the page of the three ninja kinds and the way to the level select.
#include <gtest/gtest.h>

#include "battle/ninja_script.h"
#include "engine/components.h"
#include "engine/skeleton.h"
#include "menus/game_harness.h"
#include "tutorials/how_to_play_levels_script.h"

namespace {

using rgtest::GameHarness;

// Has to match the harness's fixed step, which is 60 frames a second by default: the tests below
// turn seconds into frame counts with it to pin a change to one exact frame.
constexpr int kFramesASecond = 60;

struct Place {
    const char* name;
    engine::Vec2 position;
};
// Where the page's parts stand once it is shown. Each ninja sits 110 left of and 10 below its
// text, in rows 280 apart, so moving a row means changing both entries.
constexpr Place kPage[] = {
    {"howToPlayBackground", {0, 0}}, {"howToPlayText", {-680, 400}},  {"killAllText", {250, 180}},
    {"plusFiveText", {250, -100}},   {"plusHealthText", {250, -380}}, {"NormalNinja", {140, 170}},
    {"FriendlyNinja", {140, -110}},  {"DoubleHitNinja", {140, -390}},
};

// GoogleTest builds a new fixture for each test, so every lesson starts from its own harness and
// no score or setting carries over.
class LevelsLesson : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(game.Screens().Boot("HowToPlayLevelsScene")); }

    // Looked up anew on each call, and valid only while the lesson's screen is loaded.
    engine::Text& Countdown() { return *game.Screens().Get<engine::Text>("countdownText"); }
    game::HowToPlayLevelsScript& Lesson() { return *game.Screens().Get<game::HowToPlayLevelsScript>("Scene"); }
    // The ninja sets off after two seconds, so at three it is already on its way. A failed
    // assertion here leaves only this helper, and the calling test runs on.
    void KillTheNinja()
    {
        game.Screens().StepFor(3);
        ASSERT_TRUE(game.Screens().TapObject("NinjaRRHitbox"));
    }
    // Compares positions exactly, and one part out of place is enough for false.
    bool PageInPlace()
    {
        for (const Place& place : kPage)
            if (game.Position(place.name) != place.position) return false;
        return true;
    }

    GameHarness game{rgtest::SignedOut()};
};

TEST_F(LevelsLesson, RecordsItsModeAndSendsOneNormalNinjaAfterTwoSilentSeconds)
{
    EXPECT_EQ(game.Settings().GetString("GameMode"), "HowToPlayLevels");
    EXPECT_EQ(Lesson().Mode(), game::BattleMode::HowToPlayLevels);
    // 119 frames leave the text empty; the 120th, at two seconds, brings the message.
    game.Screens().Step(2 * kFramesASecond - 1);
    EXPECT_EQ(Countdown().text, "");
    game.Screens().Step(1);
    EXPECT_EQ(Countdown().text, "Touch the Ninja to kill it");
    EXPECT_EQ(Countdown().fontSize, 100);
    EXPECT_TRUE(game.Screens().Get<game::NinjaScript>("NinjaRR")->IsNinjaMoving);
    EXPECT_TRUE(game.Screens().Host().audio.History().empty());
}

TEST_F(LevelsLesson, OneTapKillsTheNinjaThenTheNinjaKindsPageThenTouchToPlay)
{
    KillTheNinja();
    EXPECT_EQ(Countdown().text, "Good Job!");
    EXPECT_EQ(game.Screens().Get<engine::Text>("ScoreText")->text, "1");
    EXPECT_EQ(Lesson().Score, 1);
    EXPECT_EQ(Lesson().HitsLeft, 3);
    EXPECT_EQ(game.Position("howToPlayBackground2"), (engine::Vec2{0, 2440}));
    EXPECT_FALSE(PageInPlace());

    // The tap ran two frames, the press counting in the first, so one frame of the wait is already
    // spent: 1 + 118 falls just short of 120, and the next step completes it.
    game.Screens().Step(2 * kFramesASecond - 2);
    EXPECT_FALSE(PageInPlace());
    game.Screens().Step(1);
    EXPECT_EQ(Countdown().text, "");
    EXPECT_TRUE(PageInPlace());
    // The power-up picture is no part of this page.
    EXPECT_EQ(game.Screens().Find("howToPlayHelpers"), nullptr);

    // Counted from the frame that showed the page: still absent after 179 frames, in place on the
    // 180th.
    game.Screens().Step(3 * kFramesASecond - 1);
    EXPECT_NE(game.Position("touchToPlay"), (engine::Vec2{-100, 100}));
    game.Screens().Step(1);
    EXPECT_EQ(game.Position("touchToPlay"), (engine::Vec2{-100, 100}));
}

TEST_F(LevelsLesson, ThePagesPicturesStandBesideTheDividerBetweenItsEnds)
{
    KillTheNinja();
    game.Screens().Step(2 * kFramesASecond);
    ASSERT_TRUE(PageInPlace());
    const engine::Rect divider = game.Screens().Find("howToPlayDivider")->CanvasBounds();
    for (const char* plate : {"NormalNinjaPlate", "FriendlyNinjaPlate", "DoubleHitNinjaPlate"}) {
        const engine::Rect picture = game.Screens().Find(plate)->CanvasBounds();
        // Canvas y grows upwards, so min.y is a picture's lower edge.
        EXPECT_GT(picture.min.x, divider.max.x + 20) << plate << " clear of the divider's line";
        EXPECT_GE(picture.min.y, divider.min.y) << plate << " above the divider's lower end";
        EXPECT_LE(picture.max.y, divider.max.y) << plate << " below its upper end";
    }
}

TEST_F(LevelsLesson, ItsTapPageSaysWhichKeyStrikesAsTheSurvivalLessonDoes)
{
    EXPECT_EQ(game.Screens().Get<engine::Text>("tapKeyLabel")->text, "or press K (D F J K: the four spots)");
}

TEST_F(LevelsLesson, ReturnPressesTouchToPlayWithNoArrowBefore)
{
    KillTheNinja();
    // The button arrives 119 + 180 = 299 frames after the helper returns, so 300 leaves one to
    // spare.
    game.Screens().Step(5 * kFramesASecond);  // the page, then "Touch to play"
    // Only queued here; the steps that follow let the game read it. With no arrow key sent first,
    // Return works only if the button already has the focus.
    game.Screens().Engine().GetInput().Push({engine::InputEvent::Kind::KeyDown, 0, {}, "Return"});
    game.Screens().Step(2);
    EXPECT_EQ(game.ScreenName(), "LevelSelectScene") << "the lesson's only button had the focus";
}

TEST_F(LevelsLesson, ThePageShowsTheNinjaKindsInTheSkinsTheBattleDressesThemIn)
{
    // The battle's ninja wears "skin 1" as a normal ninja, "blue" as a friendly one, "red" as a
    // double-hit one; the page's pictures are the same skeleton in the same skins.
    const std::pair<const char*, const char*> pictures[] = {
        {"NormalNinjaFigure", "skin 1"}, {"FriendlyNinjaFigure", "blue"}, {"DoubleHitNinjaFigure", "red"}};
    for (const auto& [figure, skin] : pictures) {
        auto* skeleton = game.Screens().Get<engine::Skeleton>(figure);
        // Stops the test before a missing skeleton is dereferenced, whereas a wrong skin lets the
        // remaining figures be checked.
        ASSERT_NE(skeleton, nullptr) << figure;
        EXPECT_EQ(skeleton->SkinName(), skin) << figure;
    }
}

TEST_F(LevelsLesson, TouchToPlayOpensTheLevelSelectAndTheModeStaysUntilALevelStarts)
{
    KillTheNinja();
    game.Screens().StepFor(5);
    // The tap aims at the pill's centre as it stands now, so the wait must come first.
    ASSERT_TRUE(game.Screens().TapObject("touchToPlayPill"));
    EXPECT_EQ(game.ScreenName(), "LevelSelectScene");
    EXPECT_EQ(game.Settings().GetString("GameMode"), "HowToPlayLevels");
}

}  // namespace
