// app_test.cpp: the `ropeguard` command itself: a headless run writes a 1920 x 1080 screenshot; the
// window (on SDL's dummy video driver) opens at 1280 x 720 first, then at the size it was left at,
// and plays silent when there is no audio device.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "sdl/sdl_test_support.h"

namespace {

int RunGame(const std::string& environment, const std::string& arguments, const std::filesystem::path& output)
{
    const std::string command = environment + " '" ROPEGUARD_BINARY "' --assets '" ROPEGUARD_ASSETS_DIR "' " +
                                arguments + " >'" + output.string() + "' 2>&1";
    return std::system(command.c_str());
}

/// Width and height of a PNG, or (0, 0) when it cannot be read.
std::pair<int, int> PngSize(const std::filesystem::path& file)
{
    SDL_Surface* surface = IMG_Load(file.string().c_str());
    if (!surface) return {0, 0};
    const std::pair<int, int> size{surface->w, surface->h};
    SDL_FreeSurface(surface);
    return size;
}

std::string Read(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

constexpr const char* kDummyWindow = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy";

TEST(Command, AHeadlessRunWritesAFullSizeScreenshot)
{
    rgsdl::TempDir dir;
    const auto shot = dir.Path() / "shot.png";
    const std::string args = "--headless --data-dir '" + dir.Path().string() + "' --screen Demo --seconds 1 --screenshot '" +
                             shot.string() + "'";
    ASSERT_EQ(RunGame("", args, dir.Path() / "out.txt"), 0) << Read(dir.Path() / "out.txt");
    EXPECT_EQ(PngSize(shot), (std::pair{1920, 1080}));
}

TEST(Command, TheWindowOpensAt1280By720FirstAndAtItsKeptSizeAfter)
{
    rgsdl::TempDir dir;
    const std::string data = " --data-dir '" + dir.Path().string() + "' --screen Demo --seconds 0.3";
    ASSERT_EQ(RunGame(kDummyWindow, data + " --screenshot '" + (dir.Path() / "first.png").string() + "'", dir.Path() / "out.txt"), 0)
        << Read(dir.Path() / "out.txt");
    EXPECT_EQ(PngSize(dir.Path() / "first.png"), (std::pair{1280, 720}));
    EXPECT_NE(Read(dir.Path() / "out.txt").find("First frame presented"), std::string::npos);
    EXPECT_NE(Read(dir.Path() / "window.json").find("1280"), std::string::npos);

    dir.Write("window.json", R"({"width": 800, "height": 600})");
    ASSERT_EQ(RunGame(kDummyWindow, data + " --screenshot '" + (dir.Path() / "second.png").string() + "'", dir.Path() / "out.txt"), 0)
        << Read(dir.Path() / "out.txt");
    EXPECT_EQ(PngSize(dir.Path() / "second.png"), (std::pair{800, 600}));
}

TEST(Command, WithNoAudioDeviceTheWindowPlaysSilentWithOneLogLine)
{
    rgsdl::TempDir dir;
    const std::string args = "--data-dir '" + dir.Path().string() + "' --screen Demo --seconds 0.2";
    ASSERT_EQ(RunGame("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=no-such-driver", args, dir.Path() / "out.txt"), 0)
        << Read(dir.Path() / "out.txt");
    const std::string out = Read(dir.Path() / "out.txt");
    const auto first = out.find("Sound off");
    ASSERT_NE(first, std::string::npos) << out;
    EXPECT_EQ(out.find("Sound off", first + 1), std::string::npos);
    EXPECT_NE(out.find("First frame presented"), std::string::npos);
}

}  // namespace
