// channel_mix.cpp: the sum is kept in floats, so loud sounds together bend at the limiter instead of
// clipping at each addition; only the limited sum becomes 16-bit samples.
#include "engine/sdl/channel_mix.h"

#include <algorithm>
#include <cmath>

#include "engine/sdl/mix_limiter.h"

namespace engine::sdl {

namespace {
// Sums the playing channels into one float buffer, limits it and converts it to 16-bit device
// samples. Start fills a channel and sets its playing flag; Render passes each flagged channel to
// Add, which clears the flag when the sound runs out. The ended sound and decoder stay in the
// channel until Halt or the next Start replaces them.
constexpr std::size_t kReservedFrames = 4096;  // more than the device asks for at once
}  // namespace

ChannelMix::ChannelMix(int count)
{
    // Each channel is allocated on its own because its atomic flag can be neither copied nor
    // moved.
    for (int i = 0; i < count; ++i) channels.push_back(std::make_unique<Channel>());
    // Reserved up front so that Render's assign needs no allocation for requests up to this size.
    mix.reserve(kReservedFrames * kMixChannels);
    decoded.resize(kReservedFrames * kMixChannels);
}

ChannelMix::~ChannelMix() = default;

void ChannelMix::Start(int index, std::shared_ptr<const SoundFile> sound, std::unique_ptr<OggStream> stream, float gain,
                       bool loop)
{
    Channel& channel = *channels.at(static_cast<std::size_t>(index));
    channel.sound = std::move(sound);
    channel.stream = std::move(stream);
    channel.frame = 0;
    channel.gain = gain;
    channel.loop = loop;
    // Stored last, with release, so a thread that sees true also sees the fields above; a null
    // sound leaves the channel idle.
    channel.playing.store(channel.sound != nullptr, std::memory_order_release);
}

void ChannelMix::Halt(int index)
{
    Channel& channel = *channels.at(static_cast<std::size_t>(index));
    channel.playing.store(false, std::memory_order_release);
    channel.stream.reset();
    channel.sound.reset();
}

bool ChannelMix::Playing(int index) const
{
    return channels.at(static_cast<std::size_t>(index))->playing.load(std::memory_order_acquire);
}

int ChannelMix::FirstIdle() const
{
    for (int i = 0; i < Size(); ++i)
        if (!Playing(i)) return i;
    return -1;
}

void ChannelMix::Add(Channel& channel, float* to, int frames)
{
    // Brings 16-bit samples to -1..1: -16384 at gain 0.5 adds -0.25.
    constexpr float kScale = 1.0f / 32768.0f;
    const float gain = channel.gain * kScale;
    if (channel.stream) {
        int done = 0;
        while (done < frames) {
            // A request larger than the decode buffer is read in pieces: 10000 frames as 4096,
            // 4096 and 1808.
            const int ask = std::min(frames - done, static_cast<int>(decoded.size() / kMixChannels));
            const int got = channel.stream->Read(decoded.data(), ask, channel.loop);
            for (int i = 0; i < got * kMixChannels; ++i)
                to[done * kMixChannels + i] += static_cast<float>(decoded[i]) * gain;
            done += got;
            // A short read means the stream is over; what it gave is already mixed, and the rest
            // of the buffer keeps the other channels' sum.
            if (got < ask) {
                channel.playing.store(false, std::memory_order_release);
                return;
            }
        }
        return;
    }
    const std::vector<Sint16>& samples = channel.sound->samples;
    const std::size_t length = channel.sound->Frames();
    int done = 0;
    while (done < frames) {
        if (channel.frame >= length) {
            // An empty sound ends even when looping, since rewinding it would never advance
            // `done`.
            if (!channel.loop || length == 0) {
                channel.playing.store(false, std::memory_order_release);
                return;
            }
            channel.frame = 0;
        }
        // Copies up to the nearer of buffer end and sound end. A 1000-frame loop at frame 900,
        // asked for 1024, gives 100 frames, rewinds, then gives 924.
        const auto run = std::min(static_cast<std::size_t>(frames - done), length - channel.frame);
        const Sint16* from = samples.data() + channel.frame * kMixChannels;
        for (std::size_t i = 0; i < run * kMixChannels; ++i)
            to[done * kMixChannels + i] += static_cast<float>(from[i]) * gain;
        channel.frame += run;
        done += static_cast<int>(run);
    }
    // A one-shot that has just played its last frame ends now, not a buffer later.
    if (channel.frame >= length && !channel.loop) channel.playing.store(false, std::memory_order_release);
}

void ChannelMix::Render(Sint16* out, int frames)
{
    const auto samples = static_cast<std::size_t>(frames) * kMixChannels;
    // Zeroed each time because Add only accumulates; with nothing playing the output is silence.
    mix.assign(samples, 0.0f);
    for (const auto& channel : channels)
        if (channel->playing.load(std::memory_order_acquire)) Add(*channel, mix.data(), frames);
    SDL_AudioFormat floats = AUDIO_F32SYS;
    LimitMix(&floats, reinterpret_cast<Uint8*>(mix.data()), static_cast<int>(samples * sizeof(float)));
    // Clamped before the cast because 1.0 scales to 32768, one more than Sint16 holds.
    for (std::size_t i = 0; i < samples; ++i)
        out[i] = static_cast<Sint16>(std::lround(std::clamp(mix[i] * 32768.0f, -32768.0f, 32767.0f)));
}

}  // namespace engine::sdl
