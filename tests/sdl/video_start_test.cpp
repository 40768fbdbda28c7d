// video_start_test.cpp: SDL's video started ahead of the window stays started for the window, which
// closes it last, as a window that started it itself does.
#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>

#include "engine/log.h"
#include "engine/sdl/window.h"

namespace engine::sdl {
namespace {

TEST(VideoStart, TheWindowKeepsTheVideoStartedAheadAndClosesItLast)
{
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");  // asked for: a window nobody sees may open
    Log log({}, false);
    std::optional<VideoStart> video(std::in_place);
    EXPECT_TRUE(SDL_WasInit(SDL_INIT_VIDEO));
    {
        GameWindow window("video start", {640, 360}, log);
        video.reset();
        ASSERT_TRUE(window.Ok());
        EXPECT_TRUE(SDL_WasInit(SDL_INIT_VIDEO));  // the window's, still
        int w = 0, h = 0;
        SDL_GetWindowSize(&window.Window(), &w, &h);
        EXPECT_EQ(w, 640);
        EXPECT_EQ(h, 360);
    }
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
    SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
}

}  // namespace
}  // namespace engine::sdl
