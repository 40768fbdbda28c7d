// mixer_audio_test.cpp: sounds on our mixer (through SDL's dummy audio driver, so no sound card is
// needed): files decode off the frame, a looping clip plays until stopped, a one-shot ends by itself,
// an old voice never stops a newer sound, bad files are one log line, with no device the game is silent.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/log.h"
#include "engine/sdl/mix_limiter.h"
#include "engine/sdl/mixer_audio.h"
#include "sdl/sdl_test_support.h"

namespace {

using engine::sdl::MixerAudio;

/// A mono 16-bit WAV of `seconds` of a quiet tone.
std::string Wav(double seconds)
{
    // The length is cut down to whole samples: 0.05 s at 22050 a second is 1102 of them.
    const std::uint32_t rate = 22050;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * rate));
    // The sign flips every 25 samples, starting at -2000, which makes a square wave of 441 Hz
    // (22050 / 50).
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 25) % 2 ? 2000 : -2000;
    return rgsdl::WavFile(rate, 1, samples);
}

// Each test gets its own fixture, with fresh files and an empty list of log lines. The tests keep
// their MixerAudio as a local, so it is destroyed before the log and the directory it was used
// with.
class Mixer : public testing::Test {
protected:
    Mixer()
    {
        // The variable outlives a test that changes it, so each fixture sets it again, overwriting
        // what is there. It has to be set before the device is opened.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The view does not own its characters, so each line is copied to be counted later.
        log.AddSink([this](std::string_view line) { lines.emplace_back(line); });
        dir.Write("short.wav", Wav(0.05));
        dir.Write("long.wav", Wav(0.5));
        // It begins with the four letters of a real WAV, so those alone do not tell it apart.
        dir.Write("broken.wav", "RIFF this is no sound at all");
    }
    // The file need not exist: the tests also ask for one that was never written.
    engine::SoundClip Clip(const std::string& name) const { return {(dir.Path() / name).string(), name}; }
    int LinesWith(const std::string& text) const
    {
        int n = 0;
        // Each comparison adds 0 or 1, so a line that holds the text twice still counts once.
        for (const auto& l : lines) n += l.find(text) != std::string::npos;
        return n;
    }
    /// Waits, up to a few seconds of real time, for `voice` to end; the dummy driver plays in real time.
    bool Ends(MixerAudio& audio, int voice) const
    {
        // At most 300 waits of 10 ms, about three seconds; a voice that never ends makes this
        // return false instead of hanging the test.
        for (int i = 0; i < 300 && audio.IsPlaying(voice); ++i) {
            SDL_Delay(10);
            audio.Pump();
        }
        return !audio.IsPlaying(voice);
    }

    rgsdl::TempDir dir;
    engine::Log log{{}, false};
    std::vector<std::string> lines;
};

TEST_F(Mixer, ALoopingClipPlaysUntilStopped)
{
    MixerAudio audio;
    ASSERT_TRUE(audio.Open(log));
    const int voice = audio.Play(Clip("short.wav"), true, 1);
    ASSERT_NE(voice, 0);
    EXPECT_TRUE(audio.IsPlaying(voice)) << "while its file decodes, it counts as playing";
    // Decoding runs beside the test, so without this wait the count of channels would depend on
    // timing.
    audio.FinishLoading();
    EXPECT_EQ(audio.ChannelsPlaying(), 1);
    SDL_Delay(200);  // four times the clip's length
    audio.Pump();
    EXPECT_TRUE(audio.IsPlaying(voice));
    audio.Stop(voice);
    EXPECT_FALSE(audio.IsPlaying(voice));
}

TEST_F(Mixer, AOneShotEndsByItselfAndItsVoiceNeverStopsALaterSound)
{
    MixerAudio audio;
    ASSERT_TRUE(audio.Open(log));
    const int once = audio.Play(Clip("short.wav"), false, 0.5f);
    ASSERT_NE(once, 0);
    audio.FinishLoading();
    EXPECT_TRUE(Ends(audio, once));
    // It loops, so it cannot end by itself before the last check.
    const int later = audio.Play(Clip("long.wav"), true, 1);  // may take the same channel
    ASSERT_NE(later, 0);
    audio.FinishLoading();
    // The voices must differ even when the channel is the same one again; otherwise stopping the
    // old voice would silence the new sound.
    EXPECT_NE(later, once);
    audio.Stop(once);
    EXPECT_TRUE(audio.IsPlaying(later));
}

TEST_F(Mixer, SoundsPlayTogetherOnTheirOwnChannels)
{
    MixerAudio audio;
    ASSERT_TRUE(audio.Open(log));
    std::vector<int> voices;
    // Looping keeps the first sounds from ending while the rest still load, so every channel stays
    // taken for the extra play below.
    for (int i = 0; i < MixerAudio::kChannels; ++i) voices.push_back(audio.Play(Clip("long.wav"), true, 1));
    audio.FinishLoading();
    for (int voice : voices) EXPECT_TRUE(audio.IsPlaying(voice));
    EXPECT_EQ(audio.ChannelsPlaying(), MixerAudio::kChannels);
    EXPECT_EQ(audio.Play(Clip("long.wav"), true, 1), 0) << "every channel is busy";
}

TEST_F(Mixer, AMissingOrBrokenFileIsOneLogLineAndPlaysNothing)
{
    MixerAudio audio;
    ASSERT_TRUE(audio.Open(log));
    // What Play returns here is not checked: a bad file may only show once it has been read, so
    // the test asks after loading has finished.
    const int absent = audio.Play(Clip("absent.wav"), false, 1);
    const int broken = audio.Play(Clip("broken.wav"), false, 1);
    audio.FinishLoading();
    EXPECT_FALSE(audio.IsPlaying(absent));
    EXPECT_FALSE(audio.IsPlaying(broken));
    // The failure is remembered: later plays return 0 at once, and four plays of each file still
    // leave a single log line.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(audio.Play(Clip("absent.wav"), false, 1), 0);
        EXPECT_EQ(audio.Play(Clip("broken.wav"), false, 1), 0);
        audio.Pump();
    }
    EXPECT_EQ(audio.ChannelsPlaying(), 0);
    EXPECT_EQ(LinesWith("absent.wav"), 1);
    EXPECT_EQ(LinesWith("broken.wav"), 1);
}

TEST_F(Mixer, ASoundReadAheadStartsTheMomentItIsPlayed)
{
    MixerAudio audio;
    ASSERT_TRUE(audio.Open(log));
    // This takes file paths, not clips.
    audio.ReadAhead({Clip("long.wav").file});
    audio.FinishLoading();
    // Neither Pump nor FinishLoading follows, so the channel counted below can only have been
    // started by Play itself.
    const int voice = audio.Play(Clip("long.wav"), false, 1);
    EXPECT_TRUE(audio.IsPlaying(voice));
    EXPECT_EQ(audio.ChannelsPlaying(), 1) << "on its channel already, with no frame in between";
}

TEST_F(Mixer, OggMusicStreamsOnItsChannelUntilStopped)
{
    MixerAudio audio;
    ASSERT_TRUE(audio.Open(log));
    const engine::SoundClip music{ROPEGUARD_ASSETS_DIR "/sounds/scoreMusic.ogg", "scoreMusic"};
    const int voice = audio.Play(music, true, 0.8f);
    ASSERT_NE(voice, 0);
    audio.FinishLoading();
    EXPECT_EQ(audio.ChannelsPlaying(), 1);
    SDL_Delay(100);
    audio.Pump();
    EXPECT_TRUE(audio.IsPlaying(voice));
    audio.Stop(voice);
    // Stopping frees the channel at once; no Pump is needed in between.
    EXPECT_EQ(audio.ChannelsPlaying(), 0);
    EXPECT_EQ(LinesWith("cannot be read"), 0);
}

TEST_F(Mixer, WithNoAudioDeviceTheGameRunsSilentWithOneLogLine)
{
    // Replaces the driver the fixture's constructor has just set; the next fixture sets the dummy
    // one again.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    MixerAudio audio;
    EXPECT_FALSE(audio.Open(log));
    EXPECT_EQ(audio.Play(Clip("short.wav"), true, 1), 0);
    // 0 is what Play returned, so a caller may hand it back to IsPlaying and Stop without checking
    // it first.
    EXPECT_FALSE(audio.IsPlaying(0));
    audio.Stop(0);
    EXPECT_EQ(LinesWith("Sound off"), 1);
}

// A driver to open with, and whether Open succeeds with it and the sound asked for earlier plays
// on.
struct LateOpenCase {
    const char* driver;
    bool sounds;
};
// GoogleTest finds this by the type's namespace and prints the driver's name for a case instead of
// its bytes.
void PrintTo(const LateOpenCase& c, std::ostream* os) { *os << c.driver; }

class MixerOpenedLater : public Mixer, public testing::WithParamInterface<LateOpenCase> {};

TEST_P(MixerOpenedLater, PlaysTheSoundsAskedForBeforeOrSilencesThemWithNoDevice)
{
    // The window opens the device after its first frame; the menu's music is asked for at boot.
    setenv("SDL_AUDIODRIVER", GetParam().driver, 1);
    MixerAudio audio;
    // The driver is not tried yet, so even with one that does not exist Play below hands out a
    // voice and the sound takes a channel.
    audio.OpenLater(log);
    audio.ReadAhead({Clip("long.wav").file});
    const int voice = audio.Play(Clip("long.wav"), true, 1);
    ASSERT_NE(voice, 0);
    audio.FinishLoading();
    EXPECT_EQ(audio.ChannelsPlaying(), 1) << "started in the mix, waiting for the device";
    EXPECT_EQ(audio.Open(log), GetParam().sounds);
    SDL_Delay(50);
    audio.Pump();
    EXPECT_EQ(audio.IsPlaying(voice), GetParam().sounds);
    EXPECT_EQ(audio.ChannelsPlaying(), GetParam().sounds ? 1 : 0);
    EXPECT_EQ(LinesWith("Sound off"), GetParam().sounds ? 0 : 1);
    // With no device the voice has already ended, and stopping it again must do no harm.
    audio.Stop(voice);
    EXPECT_EQ(audio.ChannelsPlaying(), 0);
}

INSTANTIATE_TEST_SUITE_P(Drivers, MixerOpenedLater,
                         testing::Values(LateOpenCase{"dummy", true}, LateOpenCase{"no-such-driver", false}),
                         [](const testing::TestParamInfo<LateOpenCase>& test) {
                             return test.param.sounds ? "Dummy" : "NoDevice";
                         });

}  // namespace

namespace {

// A sample where 1 is full scale; a sum of sounds may go beyond that.
struct LimitCase {
    float in;
    const char* what;
};
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.what; }

class Limiter : public testing::TestWithParam<LimitCase> {};

TEST_P(Limiter, KeepsQuietSamplesAndBendsLoudOnesBelowTheCeiling)
{
    const float in = GetParam().in;
    const float out = engine::sdl::Limit(in);
    EXPECT_EQ(out < 0, in < 0) << "the sign stays";
    // The knee itself still counts as quiet: a sample exactly there comes back unchanged.
    if (std::fabs(in) <= engine::sdl::kLimiterKnee)
        EXPECT_EQ(out, in);
    else
        EXPECT_LT(std::fabs(out), engine::sdl::kLimiterCeiling);
    EXPECT_LE(std::fabs(out), std::fabs(in)) << "never louder";
    // Compares each size with one 0.01 larger, such as 0.85 with 0.86; equal results pass.
    EXPECT_LE(engine::sdl::Limit(std::fabs(in)), engine::sdl::Limit(std::fabs(in) + 0.01f)) << "louder in, louder out";
}

INSTANTIATE_TEST_SUITE_P(Samples, Limiter,
                         testing::Values(LimitCase{0.0f, "silence"}, LimitCase{0.3f, "quiet"},
                                         LimitCase{-0.7f, "at_the_knee"}, LimitCase{0.85f, "loud"},
                                         LimitCase{-1.0f, "full_scale"}, LimitCase{1.8f, "two_loud_sounds"}));

TEST(LimitMix, BendsASixteenBitMixInPlace)
{
    std::int16_t samples[] = {1000, -32768, 32767, 0};
    SDL_AudioFormat format = AUDIO_S16SYS;
    // The length is in bytes, 8 for these four samples, and the format goes in by pointer.
    engine::sdl::LimitMix(&format, reinterpret_cast<Uint8*>(samples), sizeof samples);
    EXPECT_EQ(samples[0], 1000);
    // With a ceiling of 0.95 the lowest value that passes is -31129, and the highest on the next
    // line is 31128.
    EXPECT_GT(samples[1], -32768 * 0.95);
    EXPECT_LT(samples[2], 32767 * 0.95);
    EXPECT_EQ(samples[3], 0);
}

}  // namespace
