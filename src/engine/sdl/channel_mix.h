// channel_mix.h: the mix itself, a fixed set of channels each playing one sound at its own gain, summed
// and limited into the device's samples. Rendered on the audio thread; started and halted from the main
// thread while the device is locked.
#pragma once

#include <SDL.h>

#include <atomic>
#include <memory>
#include <vector>

#include "engine/sdl/sound_file.h"

namespace engine::sdl {

class ChannelMix {
public:
    explicit ChannelMix(int channels);
    ~ChannelMix();
    ChannelMix(const ChannelMix&) = delete;
    ChannelMix& operator=(const ChannelMix&) = delete;

    int Size() const { return static_cast<int>(channels.size()); }

    /// Main thread, device locked. Plays `sound` on `channel` from its start, in place of what it
    /// played; `stream` is the sound's own decoder when it is streamed. A looping sound plays until halted.
    void Start(int channel, std::shared_ptr<const SoundFile> sound, std::unique_ptr<OggStream> stream, float gain,
               bool loop);
    /// Main thread, device locked. Silences `channel` and lets its sound go.
    void Halt(int channel);
    /// Any thread: the channel's sound has not yet ended (nor been halted).
    bool Playing(int channel) const;
    /// Any thread: the first channel with nothing playing, or -1 when every one is busy.
    int FirstIdle() const;

    /// Audio thread, device locked: the next `frames` frames of the mix, in the mix's format.
    void Render(Sint16* out, int frames);

private:
    struct Channel {
        std::shared_ptr<const SoundFile> sound;
        std::unique_ptr<OggStream> stream;
        std::size_t frame = 0;  // the next frame of a decoded sound
        float gain = 0;
        bool loop = false;
        std::atomic<bool> playing{false};
    };
    /// Adds `channel`'s next `frames` frames into `mix`; ends a sound that does not loop at its end.
    void Add(Channel& channel, float* mix, int frames);

    std::vector<std::unique_ptr<Channel>> channels;
    std::vector<float> mix;       // the audio thread's: the sum before the limiter
    std::vector<Sint16> decoded;  // the audio thread's: a streamed sound's next frames
};

}  // namespace engine::sdl
