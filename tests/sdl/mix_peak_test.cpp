// mix_peak_test.cpp: the window's sound, recorded through SDL's disk audio driver while the simulated
// player fights, stays below full scale; with no sound card, ALSA's own complaints stay quiet and the
// game says so in one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "sdl/sdl_test_support.h"

namespace {

std::string Read(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int Shell(const std::string& command) { return std::system(command.c_str()); }

std::string Game() { return "'" ROPEGUARD_BINARY "' --assets '" ROPEGUARD_ASSETS_DIR "'"; }

TEST(Mix, TwelveSecondsOfABattleStayBelowFullScale)
{
    rgsdl::TempDir dir;
    const std::string data = " --data-dir '" + dir.Path().string() + "'";
    const std::string tool = "'" ROPEGUARD_BINARY "' settings" + data;
    ASSERT_EQ(Shell(tool + " set-int PlaySounds 1 >/dev/null"), 0);
    ASSERT_EQ(Shell(tool + " set-string GameMode Survival >/dev/null"), 0);
    const auto recording = dir.Path() / "mix.raw";
    const std::string environment =
        "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + recording.string() + "' ";
    ASSERT_EQ(Shell(environment + Game() + data + " --screen SampleScene --bot 300 --seconds 12 >'" +
                    (dir.Path() / "out.txt").string() + "' 2>&1"),
              0)
        << Read(dir.Path() / "out.txt");

    const std::string bytes = Read(recording);
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::copy_n(bytes.data(), samples.size() * 2, reinterpret_cast<char*>(samples.data()));
    ASSERT_GT(samples.size(), 44100u * 2 * 10) << "ten seconds of stereo at least";
    int peak = 0;
    for (const std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 3000) << "the battle was heard";
    EXPECT_LT(peak, 32767) << "full scale reached";
    EXPECT_LE(peak, static_cast<int>(0.95 * 32768)) << "the limiter's ceiling";
}

TEST(Mix, WithoutASoundCardOnlyTheGamesOwnLineSaysSo)
{
    rgsdl::TempDir dir;
    const auto out = dir.Path() / "out.txt";
    ASSERT_EQ(Shell("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=alsa " + Game() + " --data-dir '" + dir.Path().string() +
                    "' --screen MainMenu --seconds 0.2 >'" + out.string() + "' 2>&1"),
              0)
        << Read(out);
    const std::string text = Read(out);
    if (text.find("Sound off") == std::string::npos) GTEST_SKIP() << "this machine has a sound card";
    EXPECT_EQ(text.find("ALSA lib"), std::string::npos) << text;
    // The device opens after the first frame: its line follows that one.
    const auto first = text.find("First frame presented\n");
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find("Sound off: no audio device"), text.find('\n', first) + 1) << text;
}

}  // namespace
