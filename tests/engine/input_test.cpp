// input_test.cpp: touch phases, the primary pointer, the UI raycast and button clicks, all through
// queued platform events and real frames.
#include "engine/input.h"
#include "engine/headless/input_script.h"

#include <algorithm>
#include <array>

#include "engine_test.h"

namespace rgtest {
namespace {

using engine::Vec2;

// Boots the "Stage" screen for each test and plays pointer and key events into it, then steps
// whole frames and looks at what came of them. Points are given in canvas units from the centre
// and turned into pixels before they reach the input queue; queued events take effect at the next
// step. Results are read from the input state, from the screen's raycast, or from the probe on
// "Back", which counts presses and records which buttons were clicked. Parameterised fixtures
// repeat the same steps for touch and mouse, for raycast points and for press and release pairs.
constexpr Vec2 kLeft{-600, 0};
constexpr Vec2 kRight{600, 0};

class Inputs : public EngineTest {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a screen
    // that did not load.
    void SetUp() override { BootOrFail("Stage"); }

    engine::Input& In() { return harness.Engine().GetInput(); }
    /// The operations buttons called: every button on the stage marks the backdrop with its name.
    std::vector<std::string> Clicked()
    {
        // Marks are kept in the order they were made, so tests can compare the order of clicks as
        // well as their number.
        std::vector<std::string> names;
        for (const auto& mark : ProbeOn("Back").Marks) names.push_back(mark.argument);
        return names;
    }
    int Presses() { return ProbeOn("Back").Presses; }
};

TEST_F(Inputs, AHeldTouchCountsAsAPressOnlyInTheFrameItBegan)
{
    harness.Press(kLeft);
    harness.Step(1);
    EXPECT_TRUE(In().PrimaryPointerDown());
    // Five more frames with the finger down: the press must not be reported again, and the probe's
    // count stays at 1.
    harness.Step(5);
    EXPECT_FALSE(In().PrimaryPointerDown());
    ASSERT_EQ(In().Touches().size(), 1u);
    EXPECT_EQ(In().Touches()[0].phase, engine::TouchPhase::Stationary);
    EXPECT_EQ(Presses(), 1);

    harness.Release(kLeft);
    harness.Step(1);
    EXPECT_TRUE(In().PrimaryPointerUp());
    EXPECT_EQ(Clicked(), std::vector<std::string>{"Left"});
    // The touch is gone from the list one frame after the release was seen.
    harness.Step(1);
    EXPECT_TRUE(In().Touches().empty());
}

enum class Pointer { Touch, Mouse };

class Pointers : public Inputs, public testing::WithParamInterface<Pointer> {
protected:
    // Queues one event without stepping, so several calls before a Step fall into the same frame.
    // The last field is the key's name, empty for a pointer.
    void Push(Vec2 canvasPoint, bool down)
    {
        const Vec2 pixels = harness.Engine().CanvasToPixels(canvasPoint);
        using Kind = engine::InputEvent::Kind;
        const bool touch = GetParam() == Pointer::Touch;
        In().Push({touch ? (down ? Kind::TouchDown : Kind::TouchUp) : (down ? Kind::MouseDown : Kind::MouseUp),
                   0,
                   pixels,
                   {}});
    }
    void Tap(Vec2 canvasPoint)
    {
        Push(canvasPoint, true);
        Push(canvasPoint, false);
    }
};

// The release arrives before any frame has seen the pointer down, yet neither the press nor the
// click may be lost. PrimaryPointerDown gives the place in pixels, hence the conversion.
TEST_P(Pointers, APressAndReleaseWithinOneFrameCountAsAPressAndAClick)
{
    Tap(kLeft);
    harness.Step(1);
    EXPECT_EQ(In().PrimaryPointerDown(), harness.Engine().CanvasToPixels(kLeft));
    harness.Step(3);
    EXPECT_EQ(Presses(), 1);
    EXPECT_EQ(Clicked(), std::vector<std::string>{"Left"});
}

TEST_P(Pointers, TapsOnConsecutiveFramesEachCount)
{
    Tap(kLeft);
    harness.Step(1);
    Tap(kRight);
    harness.Step(1);
    Tap(kLeft);
    // The first of these frames takes in the third tap; the other five leave room for a repeated
    // click to show up as a fourth.
    harness.Step(6);
    EXPECT_EQ(Presses(), 3);
    EXPECT_EQ(Clicked(), (std::vector<std::string>{"Left", "Right", "Left"}));
}

INSTANTIATE_TEST_SUITE_P(TouchAndMouse, Pointers, testing::Values(Pointer::Touch, Pointer::Mouse),
                         [](const auto& tested) { return tested.param == Pointer::Touch ? "Touch" : "Mouse"; });

struct RaycastCase {
    Vec2 point;
    std::vector<std::string> hits;  // topmost first
};

void PrintTo(const RaycastCase& c, std::ostream* out) { *out << '(' << c.point.x << ", " << c.point.y << ')'; }

class Raycasts : public Inputs, public testing::WithParamInterface<RaycastCase> {};

// The whole list is compared, so the order counts as well as the members. At (1100, 0) the list is
// empty although "Edge" reaches there, because the point is past the canvas's 960.
TEST_P(Raycasts, FindTargetsTopmostFirst)
{
    std::vector<std::string> names;
    for (engine::GameObject* object : harness.Screen().Raycast(GetParam().point)) names.push_back(object->name);
    EXPECT_EQ(names, GetParam().hits);
}

TEST_P(Raycasts, HitBoxesAskedInOneLookAnswerAsTheRaycast)
{
    const engine::Screen& screen = harness.Screen();
    // "Ghost" and "Hidden" are in no case's hits, so they must answer false at each point. An
    // object that a new case hits has to be added here too, or its answer goes unchecked.
    const std::string names[] = {"Inner", "Front", "Back", "LeftLabel", "Left", "Edge", "Ghost", "Hidden"};
    std::vector<std::vector<std::uint32_t>> slots;
    for (const std::string& name : names) slots.push_back(screen.RaycastSlots(name));
    std::array<bool, std::size(names)> into;
    into.fill(true);  // each answer is written, a miss too
    // Answers are matched to `names` by index: slots[i] and into[i] both belong to names[i].
    screen.RaycastHitsEach(slots, GetParam().point, into);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const auto& expected = GetParam().hits;
        const bool hit = std::find(expected.begin(), expected.end(), names[i]) != expected.end();
        EXPECT_EQ(into[i], hit) << names[i];
        // The single-object query must agree with the batch one and with the full raycast.
        EXPECT_EQ(screen.RaycastHits(slots[i], GetParam().point), hit) << names[i];
    }
}

// Texts are no targets unless they say so; "Ghost" opts out and "Hidden" is inactive.
INSTANTIATE_TEST_SUITE_P(Stage, Raycasts,
                         testing::Values(RaycastCase{{0, 0}, {"Inner", "Front", "Back"}},
                                         RaycastCase{{150, 150}, {"Front", "Back"}},
                                         RaycastCase{{-650, 20}, {"LeftLabel", "Left", "Back"}},
                                         RaycastCase{{950, 0}, {"Edge", "Back"}}, RaycastCase{{-900, -500}, {"Back"}},
                                         RaycastCase{{1100, 0}, {}},  // inside "Edge", outside the canvas
                                         RaycastCase{{0, 541}, {}}));

struct ClickCase {
    std::string name;
    Vec2 press;
    Vec2 release;
    std::vector<std::string> clicked;
};

void PrintTo(const ClickCase& c, std::ostream* out) { *out << c.name; }

class Clicks : public Inputs, public testing::WithParamInterface<ClickCase> {};

// The press is held for two frames before the release, so the two ends of the click are handled in
// separate frames.
TEST_P(Clicks, NeedAPressAndAReleaseOnTheSameButton)
{
    harness.Press(GetParam().press);
    harness.Step(2);
    harness.Release(GetParam().release);
    harness.Step(2);
    EXPECT_EQ(Clicked(), GetParam().clicked);
}

// Moving within a button does not cancel the click: SameButton releases 50 right and 20 up from
// its press. A press on "LeftLabel" counts for the "Left" button under it.
INSTANTIATE_TEST_SUITE_P(Stage, Clicks,
                         testing::Values(ClickCase{"SameButton", kLeft, kLeft + Vec2{50, 20}, {"Left"}},
                                         ClickCase{"ThroughItsLabel", {-650, 0}, {-550, 0}, {"Left"}},
                                         ClickCase{"ToAnotherButton", kLeft, kRight, {}},
                                         ClickCase{"OntoAButton", {0, 0}, kLeft, {}},
                                         ClickCase{"OffAButton", kLeft, {0, 0}, {}},
                                         ClickCase{"EdgeInsideTheCanvas", {950, 0}, {950, 0}, {"Edge"}},
                                         ClickCase{"EdgeOutsideTheCanvas", {1100, 0}, {1100, 0}, {}}),
                         [](const auto& tested) { return tested.param.name; });

// TapObject's result tells whether the object was found, not whether anything was hit: "Edge"
// gives true but no click. With no Step here, it has to run the frames for the tap itself.
TEST_F(Inputs, TappingAnObjectWhoseCentreIsOffTheCanvasTouchesNothing)
{
    EXPECT_TRUE(harness.TapObject("Edge"));  // its centre is at x 1100, beyond the canvas's 960
    EXPECT_TRUE(harness.TapObject("Left"));
    EXPECT_FALSE(harness.TapObject("Nobody"));
    EXPECT_EQ(Clicked(), std::vector<std::string>{"Left"});
}

// No key-up is ever queued, so the second frame shows that KeyDown lapses by itself and does not
// mean "held".
TEST_F(Inputs, KeysCountInTheFrameTheyWentDown)
{
    In().Push({engine::InputEvent::Kind::KeyDown, 0, {}, "Escape"});
    harness.Step(1);
    EXPECT_TRUE(In().KeyDown("Escape"));
    EXPECT_FALSE(In().KeyDown("Space"));
    harness.Step(1);
    EXPECT_FALSE(In().KeyDown("Escape"));
}

}  // namespace
}  // namespace rgtest
