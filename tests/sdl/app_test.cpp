// app_test.cpp: the `ropeguard` command itself: a headless run writes a 1920 x 1080 screenshot; the
// window (on SDL's dummy video driver) opens at 1280 x 720 first, then at the size it was left at,
// ends cleanly on a quit request, and plays silent when there is no audio device.
#include <gtest/gtest.h>

#include <SDL_image.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "sdl/sdl_test_support.h"

namespace {

// Runs the built game as a separate process through the shell and judges it from outside, by its
// exit status, its printed text and the files it leaves in a temporary folder. Most tests go
// through this helper, which blocks until the game ends, so their arguments carry an end of their
// own such as --seconds or --help; the test that signals a running game spawns it itself. The
// result is the raw wait status: zero is a clean exit, any other code has to be taken out with
// WEXITSTATUS.
int RunGame(const std::string& environment, const std::string& arguments, const std::filesystem::path& output)
{
    // The environment text stands in front of the program, so the shell applies it to this one run
    // only. 2>&1 comes after the file redirection, which sends both streams to the same file.
    const std::string command = environment + " '" ROPEGUARD_BINARY "' --assets '" ROPEGUARD_ASSETS_DIR "' " +
                                arguments + " >'" + output.string() + "' 2>&1";
    return std::system(command.c_str());
}

/// Width and height of a PNG, or (0, 0) when it cannot be read.
std::pair<int, int> PngSize(const std::filesystem::path& file)
{
    SDL_Surface* surface = IMG_Load(file.string().c_str());
    if (!surface) return {0, 0};
    // The size is copied out before the surface that holds it is freed.
    const std::pair<int, int> size{surface->w, surface->h};
    SDL_FreeSurface(surface);
    return size;
}

extern "C" char** environ;

constexpr const char* kDummyWindow = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy";

TEST(Command, AHeadlessRunWritesAFullSizeScreenshot)
{
    rgsdl::TempDir dir;
    const auto shot = dir.Path() / "shot.png";
    const std::string args = "--headless --data-dir '" + dir.Path().string() +
                             "' --screen MainMenu --seconds 1 --screenshot '" + shot.string() + "'";
    ASSERT_EQ(RunGame("", args, dir.Path() / "out.txt"), 0) << rgsdl::ReadFile(dir.Path() / "out.txt");
    EXPECT_EQ(PngSize(shot), (std::pair{1920, 1080}));
}

TEST(Command, TheWindowOpensAt1280By720FirstAndAtItsKeptSizeAfter)
{
    rgsdl::TempDir dir;
    // Both launches share this data folder, so the second finds the window.json kept there.
    const std::string data = " --data-dir '" + dir.Path().string() + "' --screen MainMenu --seconds 0.3";
    ASSERT_EQ(RunGame(kDummyWindow, data + " --screenshot '" + (dir.Path() / "first.png").string() + "'",
                      dir.Path() / "out.txt"),
              0)
        << rgsdl::ReadFile(dir.Path() / "out.txt");
    EXPECT_EQ(PngSize(dir.Path() / "first.png"), (std::pair{1280, 720}));
    EXPECT_NE(rgsdl::ReadFile(dir.Path() / "out.txt").find("First frame presented"), std::string::npos);
    EXPECT_NE(rgsdl::ReadFile(dir.Path() / "window.json").find("1280"), std::string::npos);

    // 800 x 600 differs from the first size, so a launch that ignored the file would still give
    // 1280 x 720 and fail.
    dir.Write("window.json", R"({"width": 800, "height": 600})");
    ASSERT_EQ(RunGame(kDummyWindow, data + " --screenshot '" + (dir.Path() / "second.png").string() + "'",
                      dir.Path() / "out.txt"),
              0)
        << rgsdl::ReadFile(dir.Path() / "out.txt");
    EXPECT_EQ(PngSize(dir.Path() / "second.png"), (std::pair{800, 600}));
}

TEST(Command, AQuitRequestFromTheSystemEndsThePlayCleanly)
{
    // SDL turns the window's close button, and a termination signal, into the same quit event.
    rgsdl::TempDir dir;
    const auto out = dir.Path() / "out.txt";
    // exec puts the game in the shell's place, so the spawned pid is the game's own and the signal
    // reaches it rather than a waiting shell. With no --seconds, the run is left for the signal to
    // end.
    const std::string command = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy exec '" ROPEGUARD_BINARY
                                            "' --assets '" ROPEGUARD_ASSETS_DIR "' --screen MainMenu --data-dir '") +
                                dir.Path().string() + "' --screenshot '" + (dir.Path() / "last.png").string() + "' >'" +
                                out.string() + "' 2>&1";
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    // Waits up to 500 x 10 ms, about five seconds, for the first frame, so the signal arrives at a
    // game that is already playing.
    for (int i = 0; i < 500 && rgsdl::ReadFile(out).find("First frame presented") == std::string::npos; ++i)
        SDL_Delay(10);
    ASSERT_NE(rgsdl::ReadFile(out).find("First frame presented"), std::string::npos) << rgsdl::ReadFile(out);
    kill(pid, SIGTERM);
    int status = -1;
    waitpid(pid, &status, 0);
    // A process killed by the signal itself would fail WIFEXITED; passing means it was turned into
    // an ordinary exit.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << rgsdl::ReadFile(out);
    EXPECT_EQ(PngSize(dir.Path() / "last.png"), (std::pair{1280, 720}));
    EXPECT_NE(rgsdl::ReadFile(dir.Path() / "window.json").find("720"), std::string::npos);
}

TEST(Command, WithNoAudioDeviceTheWindowPlaysSilentWithOneLogLine)
{
    rgsdl::TempDir dir;
    const std::string args = "--data-dir '" + dir.Path().string() + "' --screen MainMenu --seconds 0.2";
    // SDL has no audio driver of this name, so opening the sound fails while the dummy window
    // still works.
    ASSERT_EQ(RunGame("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=no-such-driver", args, dir.Path() / "out.txt"), 0)
        << rgsdl::ReadFile(dir.Path() / "out.txt");
    const std::string out = rgsdl::ReadFile(dir.Path() / "out.txt");
    const auto first = out.find("Sound off");
    ASSERT_NE(first, std::string::npos) << out;
    // The search resumes one character past the first match, so finding nothing proves the line
    // came once.
    EXPECT_EQ(out.find("Sound off", first + 1), std::string::npos);
    EXPECT_NE(out.find("First frame presented"), std::string::npos);
}

TEST(Command, WithoutADisplayTheWindowSaysSoInOneLineAndExitsOne)
{
    rgsdl::TempDir dir;
    const std::string args = "--data-dir '" + dir.Path().string() + "' --seconds 5";
    // env -u drops display settings inherited from the machine running the test, which could
    // otherwise let a window open.
    const int status = RunGame("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy", args,
                               dir.Path() / "out.txt");
    const std::string out = rgsdl::ReadFile(dir.Path() / "out.txt");
    // The exit code means something only after a normal exit, so this is checked first.
    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_EQ(WEXITSTATUS(status), 1) << out;
    EXPECT_NE(out.find("No window: no display to show it on"), std::string::npos) << out;
    EXPECT_EQ(out.find("First frame presented"), std::string::npos) << "nothing plays unseen";
}

TEST(Command, HelpPrintsTheUsageAndExitsZero)
{
    rgsdl::TempDir dir;
    const int status = RunGame("", "--help", dir.Path() / "out.txt");
    const std::string out = rgsdl::ReadFile(dir.Path() / "out.txt");
    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
    // rfind from position 0 can match only at the very start, so nothing may be printed before the
    // usage.
    EXPECT_EQ(out.rfind("usage: ropeguard", 0), 0u) << out;
    EXPECT_NE(out.find("ropeguard settings"), std::string::npos) << out;
}

}  // namespace
