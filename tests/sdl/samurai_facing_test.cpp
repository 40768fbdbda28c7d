// samurai_facing_test.cpp: the samurai as drawn faces left at rest and turns toward the half of the
// screen that was tapped: his katana reaches out further on the side he faces than his back does.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/screen.h"
#include "sdl/sdl_test_support.h"

namespace {

using rgsdl::DrawnScreen;

enum class Facing { Left, Right };

std::string Name(Facing facing) { return facing == Facing::Left ? "left" : "right"; }

/// Which way the drawn samurai faces: his pixels are those that change when he is hidden, and the
/// side where they reach further from his feet is the side of his raised katana.
Facing DrawnFacing(DrawnScreen& screen)
{
    engine::GameObject& samurai = *screen.Engine().CurrentScreen()->Find("Samurai");
    // The output is 1920 x 1080 pixels, one a reference unit; his feet stand at canvas (0, -170).
    constexpr int kFeetX = 960, kTop = 540 - 300, kBottom = 540 + 170, kReach = 450;
    std::vector<SDL_Color> shown;
    screen.Draw();
    for (int y = kTop; y < kBottom; ++y)
        for (int x = kFeetX - kReach; x < kFeetX + kReach; ++x) shown.push_back(screen.At(x, y));
    samurai.SetActive(false);
    screen.Draw();
    samurai.SetActive(true);
    int leftmost = kFeetX, rightmost = kFeetX;
    auto pixel = shown.begin();
    for (int y = kTop; y < kBottom; ++y)
        for (int x = kFeetX - kReach; x < kFeetX + kReach; ++x, ++pixel) {
            if (rgsdl::Near(*pixel, screen.At(x, y), 0)) continue;
            leftmost = std::min(leftmost, x);
            rightmost = std::max(rightmost, x);
        }
    return kFeetX - leftmost > rightmost - kFeetX ? Facing::Left : Facing::Right;
}

void Tap(DrawnScreen& screen, float pixelX)
{
    const engine::Vec2 pixels{pixelX, 540};
    screen.Engine().GetInput().Push({engine::InputEvent::Kind::TouchDown, 0, pixels, {}});
    screen.Engine().GetInput().Push({engine::InputEvent::Kind::TouchUp, 0, pixels, {}});
    screen.Step(45);  // the swing (0.3 s) is over and he stands in his rest pose again
}

TEST(SamuraiFacing, FacesLeftAtRestAndTurnsTowardTheTappedHalf)
{
    for (const char* scene : {"SampleScene", "HowToPlayScene", "HowToPlayLevelsScene"}) {
        DrawnScreen screen(ROPEGUARD_ASSETS_DIR, scene);
        ASSERT_TRUE(screen.Booted()) << scene;
        screen.Step(10);
        EXPECT_EQ(Name(DrawnFacing(screen)), "left") << scene << ": at rest";
        Tap(screen, 1500);
        EXPECT_EQ(Name(DrawnFacing(screen)), "right") << scene << ": after a tap in the right half";
        Tap(screen, 400);
        EXPECT_EQ(Name(DrawnFacing(screen)), "left") << scene << ": after a tap in the left half";
    }
}

}  // namespace
