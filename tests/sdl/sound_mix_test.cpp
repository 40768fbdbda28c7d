// sound_mix_test.cpp: our mixer below the device: WAVs decoded once into the mix's format, Ogg files
// kept as their bytes and streamed (to their length once, or round and round), one-shots and loops,
// each sound's volume, and many loud sounds together bent below full scale.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/sdl/channel_mix.h"
#include "engine/sdl/mix_limiter.h"
#include "engine/sdl/mixer_audio.h"
#include "engine/sdl/sound_file.h"
#include "sdl/sdl_test_support.h"

namespace {

using engine::sdl::ChannelMix;
using engine::sdl::kMixChannels;
using engine::sdl::kMixRate;
using engine::sdl::MixerAudio;
using engine::sdl::OggStream;
using engine::sdl::SoundFile;

/// Names each case of a table by its `what`.
struct ByWhat {
    // Works for any case type with a `what` member. GoogleTest needs these names to be unique
    // within a table and made of letters, digits and underscores.
    template <class T>
    std::string operator()(const testing::TestParamInfo<T>& tested) const
    {
        return tested.param.what;
    }
};

const std::string kScoreMusic = ROPEGUARD_ASSETS_DIR "/sounds/scoreMusic.ogg";
// At four beats a bar that is 16 beats of 0.6 s each. The tests take the expected length from
// here, so it must change along with the music file.
constexpr double kScoreMusicSeconds = 9.6;  // four bars at 100 BPM
constexpr int kPiece = 1024;                // what the device asks for at a time

// Returns the file's bytes unchanged, or an empty string when it cannot be opened.
std::string Read(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

/// `frames` frames of one value on both sides, in the mix's format.
std::shared_ptr<const SoundFile> Constant(std::size_t frames, Sint16 value)
{
    // Only `samples` is filled, which makes this a decoded sound: it is started without a stream.
    auto sound = std::make_shared<SoundFile>();
    sound->samples.assign(frames * kMixChannels, value);
    return sound;
}

/// `frames` frames of the mix, asked for in the device's pieces.
std::vector<Sint16> Render(ChannelMix& mix, int frames)
{
    // Counts are in frames but the buffer is in samples, hence the factor kMixChannels. 2000
    // frames are asked for as 1024 and then 976.
    std::vector<Sint16> out(static_cast<std::size_t>(frames) * kMixChannels);
    for (int at = 0; at < frames; at += kPiece)
        mix.Render(out.data() + static_cast<std::size_t>(at) * kMixChannels, std::min(kPiece, frames - at));
    return out;
}

struct WavCase {
    const char* what;
    std::uint32_t rate;
    std::uint16_t channels;
    double seconds;
};
// GoogleTest finds this by its name and prints the case with it; otherwise it would dump the
// struct's raw bytes.
void PrintTo(const WavCase& c, std::ostream* os) { *os << c.what; }

class WavFiles : public testing::TestWithParam<WavCase> {};

// Each side holds one constant level, which a change of rate leaves as it is, so any sample from
// the middle can be compared. The different levels left and right would reveal swapped or merged
// channels.
TEST_P(WavFiles, AreDecodedOnceIntoTheMixFormatAtTheirLength)
{
    const WavCase& wav = GetParam();
    // Half a second at 22050 is 11025 frames; a stereo file then gets two samples for each.
    const auto frames = static_cast<std::size_t>(wav.seconds * wav.rate);
    std::vector<std::int16_t> samples;
    for (std::size_t i = 0; i < frames; ++i) {
        samples.push_back(1000);
        if (wav.channels == 2) samples.push_back(-3000);
    }
    rgsdl::TempDir dir;
    dir.Write("tone.wav", rgsdl::WavFile(wav.rate, wav.channels, samples));

    const auto read = engine::sdl::ReadSoundFile((dir.Path() / "tone.wav").string());
    ASSERT_TRUE(read.sound) << read.error;
    EXPECT_FALSE(read.sound->Streamed());
    // The rate conversion may gain or lose a few frames at the ends, so 64 are allowed.
    EXPECT_NEAR(static_cast<double>(read.sound->Frames()), wav.seconds * kMixRate, 64);
    // The division comes before the multiplication, so the index is a multiple of the channel
    // count and lands on a left sample; the right one is next to it.
    const std::size_t middle = read.sound->Frames() / 2 * kMixChannels;
    EXPECT_NEAR(read.sound->samples[middle], 1000, 10) << "left";
    // A mono file has to sound on both sides at the same level.
    EXPECT_NEAR(read.sound->samples[middle + 1], wav.channels == 2 ? -3000 : 1000, 10) << "right";
}

INSTANTIATE_TEST_SUITE_P(Formats, WavFiles,
                         testing::Values(WavCase{"mono_22050", 22050, 1, 0.5}, WavCase{"stereo_44100", 44100, 2, 0.25},
                                         WavCase{"stereo_48000", 48000, 2, 0.3}),
                         ByWhat());

struct BadCase {
    const char* what;
    // May contain zero bytes. The broken_wav row passes the length 20 for that reason: without it
    // the text would end at the first zero, after 5 bytes.
    std::string bytes;
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.what; }

class UnplayableFiles : public testing::TestWithParam<BadCase> {};

// Each case is written under the same name without an extension, so only the bytes can tell what
// the file is. A refusal must return no sound and also say why.
TEST_P(UnplayableFiles, AreRefusedWithAReason)
{
    rgsdl::TempDir dir;
    dir.Write("sound", GetParam().bytes);
    const auto read = engine::sdl::ReadSoundFile((dir.Path() / "sound").string());
    EXPECT_FALSE(read.sound);
    EXPECT_FALSE(read.error.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, UnplayableFiles,
                         testing::Values(BadCase{"empty", ""}, BadCase{"text", "this is no sound at all"},
                                         BadCase{"broken_wav", std::string("RIFF\x10\0\0\0WAVEfmt junk", 20)},
                                         BadCase{"broken_ogg", "OggS and nothing an Ogg page needs"},
                                         BadCase{"cut_ogg", Read(kScoreMusic).substr(0, 300)}),
                         ByWhat());

// Checks that reading an Ogg file keeps it compressed, then streams it to the end in pieces and
// adds up the frames.
TEST(OggFiles, AreKeptAsTheirBytesAndStreamToTheirLengthOnce)
{
    const auto read = engine::sdl::ReadSoundFile(kScoreMusic);
    ASSERT_TRUE(read.sound) << read.error;
    EXPECT_TRUE(read.sound->Streamed());
    EXPECT_TRUE(read.sound->samples.empty()) << "never decoded whole";
    EXPECT_EQ(read.sound->ogg.size(), std::filesystem::file_size(kScoreMusic));

    std::string error;
    const auto stream = OggStream::Open(read.sound, error);
    ASSERT_TRUE(stream) << error;
    std::vector<Sint16> piece(kPiece * kMixChannels);
    long frames = 0;
    int peak = 0;
    // Read returns the number of frames it wrote, which may be less than a full piece at the end,
    // and 0 once the sound is over. Only the part that was written is searched for the peak.
    for (int got; (got = stream->Read(piece.data(), kPiece, false)) > 0;) {
        frames += got;
        for (int i = 0; i < got * kMixChannels; ++i) peak = std::max(peak, std::abs(static_cast<int>(piece[i])));
    }
    EXPECT_NEAR(static_cast<double>(frames), kScoreMusicSeconds * kMixRate, 64);
    // Without this, silence of the right length would pass.
    EXPECT_GT(peak, 10000) << "the music was heard";
    EXPECT_EQ(stream->Read(piece.data(), kPiece, false), 0) << "and then it stays ended";
}

// Collects two full rounds and the start of a third, then compares the same second of each with
// the first round.
TEST(OggFiles, ALoopStartsOverAtItsEndAndPlaysTheSameAgain)
{
    const auto read = engine::sdl::ReadSoundFile(kScoreMusic);
    ASSERT_TRUE(read.sound) << read.error;
    std::string error;
    const auto stream = OggStream::Open(read.sound, error);
    ASSERT_TRUE(stream) << error;
    const auto length = static_cast<std::size_t>(std::lround(kScoreMusicSeconds * kMixRate));
    std::vector<Sint16> played;
    std::vector<Sint16> piece(kPiece * kMixChannels);
    // The last comparison starts two rounds in and reads up to two seconds further, so exactly
    // this many samples are needed at least.
    while (played.size() < (2 * length + 2 * kMixRate) * kMixChannels) {
        ASSERT_EQ(stream->Read(piece.data(), kPiece, true), kPiece) << "a loop fills every piece";
        played.insert(played.end(), piece.begin(), piece.end());
    }
    // A second into each round (away from the resampler's first samples), the two rounds sound alike.
    const std::size_t from = kMixRate * kMixChannels, to = 2 * from;
    for (const std::size_t round : {length, 2 * length}) {
        int worst = 0;
        // Small differences are allowed because the rate conversion need not meet each round at
        // the same phase.
        for (std::size_t i = from; i < to; ++i)
            worst = std::max(worst, std::abs(played[i] - played[round * kMixChannels + i]));
        EXPECT_LE(worst, 4) << "round starting at frame " << round;
    }
}

struct LoopCase {
    const char* what;
    bool streamed;
    bool loop;
};
void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.what; }

class Channels : public testing::TestWithParam<LoopCase> {};

// Runs one test body over decoded and streamed sounds, so both kinds must end, loop and halt
// alike.
TEST_P(Channels, AOneShotEndsAtItsLastFrameAndALoopGoesOnUntilHalted)
{
    const LoopCase& c = GetParam();
    // The decoded sound, 3000 frames long; the streamed cases replace it and its length with the
    // music's.
    std::shared_ptr<const SoundFile> sound = Constant(3000, 10000);
    std::unique_ptr<OggStream> stream;
    int length = 3000;
    if (c.streamed) {
        auto read = engine::sdl::ReadSoundFile(kScoreMusic);
        ASSERT_TRUE(read.sound) << read.error;
        sound = read.sound;
        std::string error;
        stream = OggStream::Open(sound, error);
        ASSERT_TRUE(stream) << error;
        length = static_cast<int>(std::lround(kScoreMusicSeconds * kMixRate));
    }
    ChannelMix mix(4);
    // Channel 2 is used so that FirstIdle still has to return 0. The stream is moved into the mix,
    // and is null for a decoded sound.
    mix.Start(2, sound, std::move(stream), 1.0f, c.loop);
    EXPECT_TRUE(mix.Playing(2));
    EXPECT_EQ(mix.FirstIdle(), 0);
    // Renders 4000 frames past the end, enough to tell a loop from a one-shot: 7000 frames for the
    // decoded sound.
    const std::vector<Sint16> out = Render(mix, length + 4000);
    EXPECT_EQ(mix.Playing(2), c.loop);
    // Loudest sample on either side between two frames, the second one excluded.
    const auto heard = [&out](std::size_t from, std::size_t to) {
        int peak = 0;
        for (std::size_t i = from * kMixChannels; i < to * kMixChannels; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(out[i])));
        return peak;
    };
    EXPECT_GT(heard(0, 2000), 1000);
    // The window starts 100 frames after the nominal end, since a stream's length is only exact to
    // about 64 frames.
    if (c.loop)
        EXPECT_GT(heard(length + 100, length + 4000), 1000) << "plays on past its end";
    else
        EXPECT_EQ(heard(length + 100, length + 4000), 0) << "silent after its end";
    // A one-shot has already ended here, so this also covers halting an idle channel.
    mix.Halt(2);
    EXPECT_FALSE(mix.Playing(2));
    const std::vector<Sint16> after = Render(mix, 2000);
    EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](Sint16 s) { return s == 0; })) << "halted is silent";
}

INSTANTIATE_TEST_SUITE_P(Sounds, Channels,
                         testing::Values(LoopCase{"wav_once", false, false}, LoopCase{"wav_loop", false, true},
                                         LoopCase{"ogg_once", true, false}, LoopCase{"ogg_loop", true, true}),
                         ByWhat());

struct VolumeCase {
    const char* what;
    float volume;
    float heard;  // the part of the sound's level that is heard, before the master volume
};
void PrintTo(const VolumeCase& c, std::ostream* os) { *os << c.what; }

class Volumes : public testing::TestWithParam<VolumeCase> {};

// Checks that GainOf limits the setting to 0 to 1 and that the master volume is applied on top:
// "half" must give 10000 * 0.5 * kMasterVolume. One quiet sound should pass the limiter unchanged,
// hence the tolerance of a single step.
TEST_P(Volumes, ScaleTheSoundUnderTheMasterVolume)
{
    ChannelMix mix(1);
    mix.Start(0, Constant(4000, 10000), nullptr, MixerAudio::GainOf(GetParam().volume), false);
    const std::vector<Sint16> out = Render(mix, 2000);
    const double expected = 10000.0 * GetParam().heard * MixerAudio::kMasterVolume;
    EXPECT_NEAR(out[1000 * kMixChannels], expected, 1.0);
    EXPECT_NEAR(out[1000 * kMixChannels + 1], expected, 1.0);
}

// Values outside the range count as the nearest end, so 1.5 sounds like 1 and -0.5 like 0.
// Not-a-number has its own row because every ordered comparison with it is false, so a plain clamp
// may let it through.
INSTANTIATE_TEST_SUITE_P(Settings, Volumes,
                         testing::Values(VolumeCase{"full", 1, 1}, VolumeCase{"half", 0.5f, 0.5f},
                                         VolumeCase{"silent", 0, 0}, VolumeCase{"above_full", 1.5f, 1},
                                         VolumeCase{"below_silent", -0.5f, 0},
                                         VolumeCase{"not_a_number", std::numeric_limits<float>::quiet_NaN(), 0}),
                         ByWhat());

// A plain TEST without a parameter; GoogleTest lists it under "Channels", apart from the
// "Sounds/Channels" cases above.
TEST(Channels, EveryChannelLoudAtOnceStaysBelowTheLimitersCeiling)
{
    ChannelMix mix(MixerAudio::kChannels);
    for (int channel = 0; channel < MixerAudio::kChannels; ++channel)
        mix.Start(channel, Constant(4000, 30000), nullptr, MixerAudio::GainOf(1), true);
    // FirstIdle returns -1 when there is no free channel, so callers have to check for it before
    // starting a sound.
    EXPECT_EQ(mix.FirstIdle(), -1) << "every channel is busy";
    mix.Halt(0);  // the other 31 still sum to fifteen times full scale
    EXPECT_EQ(mix.FirstIdle(), 0);
    const std::vector<Sint16> out = Render(mix, 2000);
    // The very first sample is checked as well as a later one on the other side: the limiter has
    // to hold from the start, not only after it has had time to react.
    for (const Sint16 sample : {out[0], out[1000 * kMixChannels + 1]}) {
        // The lower bound makes sure the mix is still loud and not simply turned far down.
        EXPECT_GT(sample, 0.9 * engine::sdl::kLimiterCeiling * 32768);
        EXPECT_LE(sample, std::lround(engine::sdl::kLimiterCeiling * 32768)) << "the ceiling, to the nearest step";
    }
}

}  // namespace
