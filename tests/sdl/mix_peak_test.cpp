// mix_peak_test.cpp: the window's sound stays below full scale: the sounds a battle asks for, as the
// simulated player fights, mixed as the mixer mixes them; the disk audio driver's stream is that mix
// sample for sample; with no sound card, ALSA's own complaints stay quiet and the game says so in
// one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "battle/simulated_player.h"
#include "engine/sdl/channel_mix.h"
#include "engine/sdl/mixer_audio.h"
#include "engine/sdl/sound_file.h"
#include "game/settings_keys.h"
#include "sdl/sdl_test_support.h"
#include "support/screen_harness.h"

namespace {

using engine::RecordingAudio;
using engine::sdl::ChannelMix;
using engine::sdl::kMixChannels;
using engine::sdl::kMixRate;
using engine::sdl::MixerAudio;

/// The frames the mixer asks the device for at once.
constexpr std::size_t kDeviceFrames = 1024;

int Shell(const std::string& command) { return std::system(command.c_str()); }

std::string Game() { return "'" ROPEGUARD_BINARY "' --assets '" ROPEGUARD_ASSETS_DIR "'"; }

int Peak(const std::vector<Sint16>& samples)
{
    int peak = 0;
    for (const Sint16 s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

/// The mixer's voices over a ChannelMix, without a device: each play on the first idle channel (none
/// free, it is dropped), a stop halts its voice's channel if that voice still holds it; the mix is
/// rendered up to each request's time, so a sound starts at the sample its frame asked for it.
class OfflineMix {
public:
    void Ask(const RecordingAudio::Request& request)
    {
        if (request.stop) {
            const auto it = channelOf.find(request.voice);
            if (it != channelOf.end() && voiceOn[static_cast<std::size_t>(it->second)] == request.voice) {
                mix.Halt(it->second);
                voiceOn[static_cast<std::size_t>(it->second)] = 0;
            }
            return;
        }
        const int channel = mix.FirstIdle();
        if (channel < 0) return;
        std::shared_ptr<const engine::sdl::SoundFile>& sound = sounds[request.file];
        if (!sound) sound = engine::sdl::ReadSoundFile(request.file).sound;
        ASSERT_TRUE(sound) << request.file;
        std::unique_ptr<engine::sdl::OggStream> stream;
        if (sound->Streamed()) {
            std::string error;
            stream = engine::sdl::OggStream::Open(sound, error);
            ASSERT_TRUE(stream) << error;
        }
        mix.Start(channel, sound, std::move(stream), MixerAudio::GainOf(request.volume), request.loop);
        channelOf[request.voice] = channel;
        voiceOn[static_cast<std::size_t>(channel)] = request.voice;
    }

    /// Renders the mix up to `seconds` from its start, in the device's pieces.
    void RenderTo(double seconds)
    {
        const auto end = static_cast<std::size_t>(std::lround(seconds * kMixRate)) * kMixChannels;
        while (out.size() < end) {
            const int frames =
                static_cast<int>(std::min<std::size_t>(kDeviceFrames, (end - out.size()) / kMixChannels));
            const std::size_t at = out.size();
            out.resize(at + static_cast<std::size_t>(frames) * kMixChannels);
            mix.Render(out.data() + at, frames);
        }
    }

    const std::vector<Sint16>& Samples() const { return out; }

private:
    ChannelMix mix{MixerAudio::kChannels};
    std::map<std::string, std::shared_ptr<const engine::sdl::SoundFile>> sounds;
    std::map<int, int> channelOf;
    std::vector<int> voiceOn = std::vector<int>(MixerAudio::kChannels, 0);
    std::vector<Sint16> out;
};

TEST(Mix, TwelveSecondsOfABattleStayBelowFullScale)
{
    rgtest::ScreenHarness h;
    h.Host().audio.KeepRequests();
    h.Settings().SetInt(game::keys::kPlaySounds, 1);
    h.Settings().SetString(game::keys::kGameMode, "Survival");
    ASSERT_TRUE(h.Boot("SampleScene"));
    game::SimulatedPlayer bot(0.3);
    OfflineMix mix;
    std::size_t asked = 0;
    const auto& requests = h.Host().audio.Requests();
    const long frames = std::lround(12 / h.StepSeconds());
    for (long frame = 0; frame <= frames; ++frame) {
        mix.RenderTo(static_cast<double>(frame) * h.StepSeconds());
        for (; asked < requests.size(); ++asked) mix.Ask(requests[asked]);
        if (frame == frames) break;
        bot.BeforeFrame(h.Engine());
        h.Step();
    }
    ASSERT_GE(bot.Taps(), 3) << "the player fought";
    const auto plays = std::count_if(requests.begin(), requests.end(), [](const auto& r) { return !r.stop; });
    EXPECT_GT(plays, 10) << "the battle's sounds were asked for";

    const int peak = Peak(mix.Samples());
    EXPECT_GT(peak, 3000) << "the battle was heard";
    EXPECT_LT(peak, 32767) << "full scale reached";
    EXPECT_LE(peak, static_cast<int>(0.95 * 32768)) << "the limiter's ceiling";
}

TEST(Mix, TheDiskDriversStreamIsTheMixSampleForSample)
{
    rgsdl::TempDir dir;
    const std::string data = " --data-dir '" + dir.Path().string() + "'";
    ASSERT_EQ(Shell("'" ROPEGUARD_BINARY "' settings" + data + " set-int PlaySounds 1 >/dev/null"), 0);
    const auto recording = dir.Path() / "mix.raw";
    const std::string environment =
        "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + recording.string() + "' ";
    // 1.2 s of real time: enough of the device's buffers even on two busy cores under the sanitizers.
    ASSERT_EQ(Shell(environment + Game() + data + " --screen MainMenu --seconds 1.2 >'" +
                    (dir.Path() / "out.txt").string() + "' 2>&1"),
              0)
        << rgsdl::ReadFile(dir.Path() / "out.txt");
    const std::string bytes = rgsdl::ReadFile(recording);
    std::vector<Sint16> heard(bytes.size() / 2);
    std::copy_n(bytes.data(), heard.size() * 2, reinterpret_cast<char*>(heard.data()));

    // The menu's music, asked for at boot, is all the device plays: from the first of the device's
    // buffers after its file was read (silence before it) to the buffer it was stopped in as the game
    // quit (silence after it), the stream is the mix rendered from the music's start.
    const std::size_t buffer = kDeviceFrames * kMixChannels;
    std::size_t from = 0, to = heard.size();
    while (from < heard.size() && heard[from] == 0) ++from;
    while (to > from && heard[to - 1] == 0) --to;
    from -= from % buffer;
    to = std::min(heard.size(), (to + buffer - 1) / buffer * buffer);
    ASSERT_GE(to - from, 4 * buffer) << "the music was heard for less than four of the device's buffers";
    rgtest::ScreenHarness h;
    h.Host().audio.KeepRequests();
    h.Settings().SetInt(game::keys::kPlaySounds, 1);
    ASSERT_TRUE(h.Boot("MainMenu"));
    ASSERT_EQ(h.Host().audio.Requests().size(), 1u);
    OfflineMix mix;
    mix.Ask(h.Host().audio.Requests()[0]);
    const std::size_t frames = (to - from) / kMixChannels;
    mix.RenderTo(static_cast<double>(frames) / kMixRate);
    const std::vector<Sint16> music(heard.begin() + static_cast<std::ptrdiff_t>(from),
                                    heard.begin() + static_cast<std::ptrdiff_t>(to));
    ASSERT_EQ(mix.Samples().size(), music.size());
    EXPECT_GT(Peak(music), 1000) << "the music was heard";
    EXPECT_TRUE(music == mix.Samples()) << "the stream is the mix, sample for sample";
}

TEST(Mix, WithoutASoundCardOnlyTheGamesOwnLineSaysSo)
{
    rgsdl::TempDir dir;
    const auto out = dir.Path() / "out.txt";
    ASSERT_EQ(Shell("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=alsa " + Game() + " --data-dir '" + dir.Path().string() +
                    "' --screen MainMenu --seconds 0.2 >'" + out.string() + "' 2>&1"),
              0)
        << rgsdl::ReadFile(out);
    const std::string text = rgsdl::ReadFile(out);
    if (text.find("Sound off") == std::string::npos) GTEST_SKIP() << "this machine has a sound card";
    EXPECT_EQ(text.find("ALSA lib"), std::string::npos) << text;
    // The device opens after the first frame: its line follows that one.
    const auto first = text.find("First frame presented\n");
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find("Sound off: no audio device"), text.find('\n', first) + 1) << text;
}

}  // namespace
