// failed_leave_test.cpp: a pause-popup control whose screen cannot load leaves the battle as it was:
// the popup up, the game paused, nothing moving; a control whose screen loads starts it at full pace.
#include <filesystem>
#include <string>

#include "assets_copy.h"
#include "battle_test.h"

namespace battletest {

namespace {

struct Leaving {
    const char* button;
    /// The screen it leads to, gone from the assets by the time it is pressed.
    const char* screen;
};

void PrintTo(const Leaving& c, std::ostream* out) { *out << c.button << " to a missing " << c.screen; }

class LeavingThePause : public WithAssetsCopy, public BattleTest, public testing::WithParamInterface<Leaving> {
protected:
    LeavingThePause() : BattleTest(assets.Options()) {}
};

}  // namespace

TEST_P(LeavingThePause, ToAScreenThatCannotLoadKeepsThePopupUpAndTheGamePaused)
{
    Boot();
    h.StepFor(4.2);  // the first ninja is on its way
    const std::string attacker = MovingNinja();
    ASSERT_NE(attacker, "");
    assets.RemoveScreen(GetParam().screen);
    ASSERT_TRUE(h.TapObject("pauseButton"));
    ASSERT_EQ(h.Engine().GetTime().timeScale, 0);
    const double gameTime = h.Engine().GetTime().gameTime;
    const double clipTime = Clip(attacker).ClipTime();

    const std::size_t mark = h.LogMark();
    ASSERT_TRUE(h.TapObject(GetParam().button));
    h.StepFor(5);
    EXPECT_EQ(h.LogSince(mark), std::vector<std::string>{std::string("Screen not available: ") + GetParam().screen});
    EXPECT_EQ(h.Screen().Name(), "SampleScene");
    EXPECT_EQ(h.Engine().GetTime().timeScale, 0);
    EXPECT_EQ(h.Engine().GetTime().gameTime, gameTime) << "the battle must not run on under the popup";
    EXPECT_EQ(Clip(attacker).ClipTime(), clipTime);
    EXPECT_TRUE(Clicks().IsGamePaused);
    EXPECT_EQ(h.Find("pausePopup")->rect.anchoredPosition.y, 0) << "the popup stays up";
    EXPECT_EQ(Game().HitsLeft, 3);

    // The popup still works: resume plays on.
    ASSERT_TRUE(h.TapObject("resumeButton"));
    h.StepFor(2.1);
    EXPECT_FALSE(Clicks().IsGamePaused);
    EXPECT_EQ(h.Engine().GetTime().timeScale, 1);
}

INSTANTIATE_TEST_SUITE_P(Popup, LeavingThePause,
                         testing::Values(Leaving{"homeButton", "MainMenu"}, Leaving{"replayButton", "SampleScene"},
                                         Leaving{"levelsMenuButton", "LevelSelectScene"}),
                         [](const testing::TestParamInfo<Leaving>& tested) {
                             return std::string(tested.param.button);
                         });

TEST_F(BattleTest, LeavingThePauseForAScreenThatLoadsStartsItAtFullPace)
{
    Boot();
    h.StepFor(3.5);
    ASSERT_TRUE(h.TapObject("pauseButton"));
    ASSERT_EQ(h.Engine().GetTime().timeScale, 0);
    const int loads = h.Engine().ScreenLoads();
    ASSERT_TRUE(h.TapObject("homeButton"));
    EXPECT_EQ(h.Engine().ScreenLoads(), loads + 1);
    EXPECT_EQ(h.Screen().Name(), "MainMenu");
    EXPECT_EQ(h.Engine().GetTime().timeScale, 1);
}

}  // namespace battletest
