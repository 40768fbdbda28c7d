// fullscreen_test.cpp: F11 twice on a bare X server (Xvfb, no window manager) gives back the window
// at its size with the renderer drawing all of it, as a window manager's resize would.
#include <gtest/gtest.h>

#include <SDL.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/log.h"
#include "engine/sdl/window.h"

extern "C" char** environ;

// The X server's client libraries keep a few allocations of their own to the end of the process:
// D-Bus, which SDL's X11 driver starts, and a once-only setup of a library SDL loads and unloads
// again. They are not ours to free; every other leak in this test still counts.
// Whole stacks, so the second is known by its frames under a module that has gone.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the sanitizers' own hooks, by their names
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\nleak:__pthread_once_slow\n"; }

namespace {

/// An X server of its own, on the first free display from :140; none when Xvfb is missing.
class BareXServer {
public:
    BareXServer()
    {
        for (int n = 140; n < 180 && display.empty(); ++n)
            if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)) &&
                !std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock"))
                display = ":" + std::to_string(n);
        if (display.empty()) return;
        const char* argv[] = {"Xvfb", display.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp", nullptr};
        if (posix_spawnp(&pid, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
            pid = 0;
            return;
        }
        const std::string socket = "/tmp/.X11-unix/X" + display.substr(1);
        for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!std::filesystem::exists(socket)) Stop();
    }
    ~BareXServer() { Stop(); }
    bool Running() const { return pid > 0; }
    const std::string& Display() const { return display; }

private:
    void Stop()
    {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = 0;
    }
    std::string display;
    pid_t pid = 0;
};

void Pump(int frames)
{
    for (int i = 0; i < frames; ++i) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

TEST(Fullscreen, F11TwiceOnABareXServerGivesTheWindowItsSizeAndTheWholeViewBack)
{
    BareXServer x;
    if (!x.Running()) GTEST_SKIP() << "no Xvfb (tools/setup.sh installs it)";
    setenv("DISPLAY", x.Display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");  // the same on every machine, GPU or none
    engine::Log log;
    {
        engine::sdl::GameWindow window("Fullscreen test", {1280, 720}, log);
        ASSERT_TRUE(window.Ok());
        Pump(10);
        window.ToggleFullscreen();
        Pump(10);
        window.ToggleFullscreen();
        Pump(10);
        int w = 0, h = 0;
        SDL_GetWindowSize(&window.Window(), &w, &h);
        EXPECT_EQ(w, 1280);
        EXPECT_EQ(h, 720);
        int outW = 0, outH = 0;
        SDL_GetRendererOutputSize(&window.Renderer(), &outW, &outH);
        SDL_Rect viewport{};
        SDL_RenderGetViewport(&window.Renderer(), &viewport);
        EXPECT_EQ(viewport.w, outW) << "the renderer draws the whole window, not a corner of the full screen";
        EXPECT_EQ(viewport.h, outH);
        EXPECT_EQ(outW, 1280);
    }
    SDL_Quit();
}

}  // namespace
