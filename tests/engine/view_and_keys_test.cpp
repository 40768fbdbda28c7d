// view_and_keys_test.cpp: the view of a screen of another shape (the root rect, touches and the
// raycast beyond the safe area) and menus by keys: arrows move the focus among the buttons a tap could
// reach, Return clicks the focused one.
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/key_names.h"
#include "engine/screen.h"
#include "engine_test.h"

namespace rgtest {
namespace {

// The tests set the screen's size, boot "Stage" and check what can be seen, touched and focused
// there. The canvas stays 1080 units high and its width follows the screen's shape: 1920 units at
// 16:9, 2400 at 20:9, centred on zero. Taps and keys go in through the harness and the input
// queue, and the buttons they click leave marks on the probe of "Back", which the tests read in
// order. The button "Edge" lies beyond the 16:9 view, so it can be reached on the wide screen
// only.
class ViewAndKeys : public EngineTest {
protected:
    // The marks' arguments, oldest first, are the names of the buttons clicked since the screen
    // opened.
    std::vector<std::string> Marks()
    {
        std::vector<std::string> names;
        for (const auto& mark : ProbeOn("Back").Marks) names.push_back(mark.argument);
        return names;
    }
    void Press(const std::string& key)
    {
        // The event only waits in the queue until the step that follows runs a frame, so the focus
        // and marks may be read as soon as Press returns.
        harness.Engine().GetInput().Push({engine::InputEvent::Kind::KeyDown, 0, {}, key});
        harness.Step();
    }
    std::string Focused()
    {
        const engine::GameObject* focused = harness.Engine().CurrentScreen()->KeyFocus();
        // No focus reads as an empty string, which lets a test compare it like a name.
        return focused ? focused->name : "";
    }
};

TEST_F(ViewAndKeys, AWideScreenShowsMoreOfTheCanvasAndTouchesReachIt)
{
    harness.Engine().GetInput().SetScreenSize(2400, 1080);  // 20:9 at one pixel a unit
    BootOrFail("Stage");
    const engine::Rect view = harness.Engine().ViewRect();
    EXPECT_EQ(view.min.x, -1200);
    EXPECT_EQ(view.max.y, 540);
    EXPECT_EQ(harness.Engine().CurrentScreen()->Find("Back")->CanvasBounds().max.x, 1200) << "stretched to the view";
    harness.Tap({1100, 0});  // beyond the safe area, on "Edge"
    EXPECT_EQ(Marks(), (std::vector<std::string>{"Edge"}));
    // The right edge at half height: pixel 2400 less half the width, at one unit a pixel, is 1200.
    EXPECT_EQ(harness.Engine().PixelsToCanvas({2400, 540}).x, 1200);
}

TEST_F(ViewAndKeys, AWindowThatChangesShapeLaysItsObjectsOutAgain)
{
    BootOrFail("Stage");
    // These references are used across the size changes, so the layout must update the same
    // objects and not reload the screen.
    const engine::GameObject& back = *harness.Engine().CurrentScreen()->Find("Back");
    const engine::GameObject& label = *harness.Engine().CurrentScreen()->Find("LeftLabel");
    EXPECT_EQ(back.CanvasBounds().max.x, 960);
    const float labelWidth = label.LocalRect().Width();
    // At 864 pixels high a pixel is 1080 / 864 = 1.25 units, so 1920 pixels show 2400 units. No
    // frame is stepped before the checks: the new layout must already be there when it is asked
    // for.
    harness.Engine().GetInput().SetScreenSize(1920, 864);  // 20:9
    EXPECT_EQ(back.CanvasBounds().max.x, 1200) << "the stretched root follows the new edges";
    EXPECT_EQ(back.LocalRect().Width(), 2400);
    EXPECT_EQ(label.LocalRect().Width(), labelWidth) << "a child of a fixed-size parent keeps its size";
    harness.Engine().GetInput().SetScreenSize(1920, 1080);
    EXPECT_EQ(back.CanvasBounds().max.x, 960);
}

TEST_F(ViewAndKeys, AtTheReferenceShapeNothingBeyondTheSafeAreaIsTouched)
{
    BootOrFail("Stage");
    EXPECT_EQ(harness.Engine().ViewRect().max.x, 960);
    // The tap that clicks "Edge" on the wide screen; here the view ends at 960.
    harness.Tap({1100, 0});
    EXPECT_TRUE(Marks().empty());
}

TEST_F(ViewAndKeys, ReturnPressesTheFirstButtonAtOnceArrowsMoveTheFocusAndReturnClicks)
{
    BootOrFail("Stage");
    EXPECT_EQ(Focused(), "") << "no ring for a player who has not touched a key";
    Press(engine::keys::kReturn);
    EXPECT_EQ(Focused(), "Left") << "the first button in view";
    EXPECT_EQ(Marks(), (std::vector<std::string>{"Left"})) << "it had the focus from the start";
    Press(engine::keys::kRight);
    EXPECT_EQ(Focused(), "Right");
    Press(engine::keys::kRight);
    EXPECT_EQ(Focused(), "Right") << "\"Edge\" is out of view";
    Press(engine::keys::kUp);
    EXPECT_EQ(Focused(), "Right") << "nothing above";
    Press(engine::keys::kReturn);
    EXPECT_EQ(Marks(), (std::vector<std::string>{"Left", "Right"}));
    Press(engine::keys::kPadLeft);
    Press(engine::keys::kPadA);
    EXPECT_EQ(Marks(), (std::vector<std::string>{"Left", "Right", "Left"})) << "the pad's D-pad and A do the same";
}

TEST_F(ViewAndKeys, OnceKeysAreInUseAScreenOpensWithItsFirstButtonFocused)
{
    BootOrFail("Stage");
    Press(engine::keys::kRight);
    harness.Engine().LoadScreen("Stage");
    // The loaded screen needs frames to open. "Left" then has the focus because it is the new
    // screen's first button, whatever was focused before the load.
    harness.Step(2);
    EXPECT_EQ(Focused(), "Left") << "shown as the screen opens";
}

TEST_F(ViewAndKeys, OnAWideScreenTheFocusReachesTheButtonsThereAndAHiddenOneLosesIt)
{
    harness.Engine().GetInput().SetScreenSize(2400, 1080);
    BootOrFail("Stage");
    Press(engine::keys::kRight);
    Press(engine::keys::kRight);
    // One press more than the two moves from "Left" to "Edge", so the test does not depend on
    // whether the first key moves the focus or only shows it.
    Press(engine::keys::kRight);
    EXPECT_EQ(Focused(), "Edge");
    harness.Engine().CurrentScreen()->Find("Edge")->SetActive(false);
    // Read without a step in between: hiding the object takes the focus away at once.
    EXPECT_EQ(Focused(), "") << "an inactive button is not focused";
}

}  // namespace
}  // namespace rgtest
