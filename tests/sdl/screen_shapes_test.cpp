// screen_shapes_test.cpp: every shipped screen drawn at 16:9, 20:9 and 4:3 fills the output (no bars),
// keeps what it shows whole inside the view, and takes a touch where it draws a corner-anchored button.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/components.h"
#include "engine/object.h"
#include "engine/screen.h"
#include "sdl/sdl_test_support.h"

namespace {

using rgsdl::DrawnScreen;

// One output size in pixels. The name ends up in both the test's name and the PNG's file name, so
// it must hold only letters, digits and underscores.
struct Shape {
    const char* name;
    int width, height;
};

// Reduced, 960 x 432 is 20:9 (432 / 9 = 48, and 48 * 20 = 960) and 800 x 600 is 4:3.
constexpr Shape kShapes[] = {{"16x9", 960, 540}, {"20x9", 960, 432}, {"4x3", 800, 600}};

struct Case {
    std::string screen;
    Shape shape;
};

// Pairs each shipped screen with each shape, so a new file in the screens folder is covered at all
// three sizes without a change here. GoogleTest calls this while it registers the tests, before
// any fixture exists.
std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (const std::string& screen : rgsdl::ShippedScreens())
        for (const Shape& shape : kShapes) cases.push_back({screen, shape});
    return cases;
}

class ShippedScreenAtShape : public testing::TestWithParam<Case> {
protected:
    // Boots and draws the case's screen for the test body. A failed ASSERT here makes GoogleTest
    // skip the body, which is why the tests below use CurrentScreen() without a null check.
    void SetUp() override
    {
        screen = std::make_unique<DrawnScreen>(ROPEGUARD_ASSETS_DIR, GetParam().screen, GetParam().shape.width,
                                               GetParam().shape.height);
        ASSERT_TRUE(screen->Booted());
        // 90 frames are 1.5 s of play. Stepping paints nothing, so Draw has to follow before
        // pixels are counted or saved.
        screen->Step(90);  // clips settle: the wave banner, the countdown
        screen->Draw();
        // To look at them: ROPEGUARD_SHAPES_DIR=/tmp/shapes ctest -R ScreenShapes
        if (const char* dir = std::getenv("ROPEGUARD_SHAPES_DIR")) {
            std::filesystem::create_directories(dir);
            // SampleScene at 20:9 is saved as "SampleScene-20x9.png".
            const auto file = std::filesystem::path(dir) / (GetParam().screen + "-" + GetParam().shape.name + ".png");
            engine::sdl::SavePng(screen->Pixels(), file, screen->Engine().GetLog());
        }
    }
    std::unique_ptr<DrawnScreen> screen;
};

// Looks at a two pixel strip along each side; at 960 x 432 the bottom strip starts at y = 430 and
// the right one at x = 958. With tolerance 0 only pure black counts, so dark artwork at an edge
// passes, but a single black pixel fails.
TEST_P(ShippedScreenAtShape, FillsTheOutputWithoutBars)
{
    const Shape& shape = GetParam().shape;
    const SDL_Color black{0, 0, 0, 255};
    for (const SDL_Rect edge : {SDL_Rect{0, 0, shape.width, 2}, SDL_Rect{0, shape.height - 2, shape.width, 2},
                                SDL_Rect{0, 0, 2, shape.height}, SDL_Rect{shape.width - 2, 0, 2, shape.height}})
        EXPECT_EQ(screen->Count(edge, black, 0), 0)
            << "black along the edge at " << edge.x << ", " << edge.y << " (" << edge.w << " x " << edge.h << ")";
}

// An object may be wholly in the view or wholly outside it; only one that straddles the edge
// fails.
TEST_P(ShippedScreenAtShape, ShowsEveryButtonAndTextWholeOrNotAtAll)
{
    const engine::Screen& shown = *screen->Engine().CurrentScreen();
    const engine::Rect view = shown.RootRect();
    EXPECT_TRUE(view.Contains(engine::kCanvasRect.min) && view.Contains(engine::kCanvasRect.max))
        << "the safe area is in view";
    for (const engine::GameObject* object : shown.Objects()) {
        if (!object->ActiveInHierarchy()) continue;
        const auto* text = object->Get<engine::Text>();
        // A button counts even when it has no text of its own; a text counts only while it is
        // enabled and not empty, since otherwise nothing can be seen cut.
        const bool shows = object->Get<engine::Button>() || (text && text->enabled && !text->text.empty());
        if (!shows) continue;
        const engine::Rect bounds = object->CanvasBounds();
        if (!bounds.Overlaps(view)) continue;  // waiting off the view (the pause popup, the lesson pages)
        // Both rects are axis-aligned, so two opposite corners inside mean the whole rect is
        // inside.
        const bool whole = view.Contains(bounds.min) && view.Contains(bounds.max);
        EXPECT_TRUE(whole) << object->name << " is cut by the view's edge: " << bounds.min.x << ", " << bounds.min.y
                           << " to " << bounds.max.x << ", " << bounds.max.y;
    }
}

// Measures each panel against the buttons at any depth below it. Panels that are hidden or wait
// off the view are measured too, because both rects are in canvas units and need not be visible.
TEST_P(ShippedScreenAtShape, KeepsEveryPanelsButtonsInsideThePanel)
{
    for (const engine::GameObject* panel : screen->Engine().CurrentScreen()->Objects()) {
        const auto* image = panel->Get<engine::Image>();
        if (!image || image->sprite.name != "ui/panel") continue;
        const engine::Rect frame = panel->CanvasBounds();
        // A stack of objects still to visit, which walks the panel's subtree without recursion.
        std::vector<const engine::GameObject*> inside{panel};
        while (!inside.empty()) {
            const engine::GameObject* object = inside.back();
            inside.pop_back();
            // Children are pushed before the skip below, so a button nested under a plain or
            // inactive object is still reached.
            for (const auto& child : object->Children()) inside.push_back(child.get());
            if (object == panel || !object->IsActive() || !object->Get<engine::Button>()) continue;
            const engine::Rect bounds = object->CanvasBounds();
            EXPECT_TRUE(frame.Contains(bounds.min) && frame.Contains(bounds.max))
                << object->name << " spills out of " << panel->name << ": " << bounds.min.y << " to " << bounds.max.y
                << " against " << frame.min.y << " to " << frame.max.y;
        }
    }
}

// Joins the parts with an underscore, as in "SampleScene_16x9", because GoogleTest does not accept
// a hyphen in a test name.
INSTANTIATE_TEST_SUITE_P(ScreenShapes, ShippedScreenAtShape, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& tested) {
                             return tested.param.screen + "_" + tested.param.shape.name;
                         });

TEST(ScreenShapes, ATouchWhereTheCornerButtonIsDrawnPressesIt)
{
    // 20:9: the pause button, anchored to the bottom right corner, stands beyond the safe area.
    DrawnScreen screen(ROPEGUARD_ASSETS_DIR, "SampleScene", 960, 432);
    ASSERT_TRUE(screen.Booted());
    screen.Step(240);  // the countdown ends and the pause button shows
    screen.Draw();
    const engine::GameObject& button = *screen.Engine().CurrentScreen()->Find("pauseButton");
    const engine::Vec2 centre = button.CanvasMatrix().Apply(button.LocalRect().Center());
    // Guards the test's premise: a button within the safe area would not show that touches beyond
    // it are mapped correctly.
    EXPECT_GT(centre.x, engine::kCanvasWidth / 2) << "beyond the safe area's right edge";
    const SDL_FPoint drawn = screen.Renderer().View().ToPixels(centre);
    // The centre must also lie on the output, or no finger could reach it.
    ASSERT_GT(drawn.x, 0);
    ASSERT_LT(drawn.x, 960);
    // The player's finger goes where the button is drawn; input pixels have y up.
    const engine::Vec2 pixels{drawn.x, 432 - drawn.y};
    // Both events are queued before the next frame runs, so the three frames below handle the
    // press and its release together.
    screen.Engine().GetInput().Push({engine::InputEvent::Kind::TouchDown, 0, pixels, {}});
    screen.Engine().GetInput().Push({engine::InputEvent::Kind::TouchUp, 0, pixels, {}});
    screen.Step(3);
    // The popup waits off the view until the game is paused, so a y of 0 shows that the touch
    // reached the button.
    EXPECT_EQ(screen.Engine().CurrentScreen()->Find("pausePopup")->rect.anchoredPosition.y, 0) << "paused";
}

}  // namespace
