// demo_screen_test.cpp: the demo screen drawn headless: its title text shows, its disabled panel does
// not, its rounded button stands where it is anchored.
#include <gtest/gtest.h>

#include "demo/demo_script.h"
#include "sdl/sdl_test_support.h"

namespace {

using rgsdl::DrawnScreen;

class DemoScreen : public testing::Test {
protected:
    DemoScreen() : screen(ROPEGUARD_DEMO_ASSETS, "Demo", 1920, 1080, game::RegisterDemo)
    {
        EXPECT_TRUE(screen.Booted());
        screen.Draw();
    }
    DrawnScreen screen;
};

TEST_F(DemoScreen, TheTitleIsDrawnInItsColour)
{
    // "Title": 1400 x 160 units at (0, 380), text colour (1, 0.95, 0.8).
    const SDL_Rect title{260, 80, 1400, 160};
    EXPECT_GT(screen.Count(title, SDL_Color{255, 242, 204, 255}), 2000);
}

TEST_F(DemoScreen, TheTitleFollowsItsText)
{
    const SDL_Rect title{260, 80, 1400, 160};
    const int before = screen.Count(title, SDL_Color{255, 242, 204, 255});
    screen.Step(61);  // the demo counts a tick each second: "Ticks 1" is shorter than the title
    screen.Draw();
    const int after = screen.Count(title, SDL_Color{255, 242, 204, 255});
    EXPECT_GT(after, 500);
    EXPECT_LT(after, before);
}

TEST_F(DemoScreen, TheDisabledPanelIsNotDrawn)
{
    // "HiddenPanel": a red 300 x 120 rectangle at (0, -300), its image disabled.
    EXPECT_EQ(screen.Count({810, 780, 300, 120}, SDL_Color{255, 0, 0, 255}, 40), 0);
}

TEST_F(DemoScreen, TheButtonStandsAtItsAnchoredPositionWithRoundedCorners)
{
    // "SpinButton": 420 x 120 at (0, -400), corner radius 30, colour (0.85, 0.25, 0.2).
    const SDL_Color button{217, 64, 51, 255};
    EXPECT_TRUE(rgsdl::Near(screen.At(760, 940), button));
    EXPECT_TRUE(rgsdl::Near(screen.At(1160, 940), button));
    EXPECT_FALSE(rgsdl::Near(screen.At(752, 882), button)) << "the corner is cut";
    EXPECT_FALSE(rgsdl::Near(screen.At(740, 940), button)) << "left of the button";
}

}  // namespace
