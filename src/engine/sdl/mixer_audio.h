// mixer_audio.h: the engine's audio device on SDL2_mixer: each sound on a free channel, WAV and OGG
// files loaded once; with no audio device the game runs silent.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio.h"
#include "engine/sdl/sdl_handles.h"

namespace engine {
class Log;
}

namespace engine::sdl {

class MixerAudio : public AudioDevice {
public:
    static constexpr int kChannels = 32;

    MixerAudio() = default;
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    /// Opens the audio device; false, with one line in `log`, when there is none: every sound is then
    /// silent. `log` must outlive this device. Until it opens, nothing plays.
    bool Open(Log& log);
    bool IsOpen() const { return open; }

    /// A voice id, or 0 when the device is closed, the file cannot be read (one log line naming
    /// it) or every channel is busy. A looping clip plays until `Stop`.
    int Play(const SoundClip& clip, bool loop, float volume) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;

private:
    Mix_Chunk* Chunk(const std::string& file);
    /// The channel still playing `voice`, or -1 when the voice has ended or its channel moved on.
    int ChannelOf(int voice) const;

    Log* log = nullptr;
    bool open = false;
    std::unordered_map<std::string, ChunkHandle> chunks;  // a file that cannot be read keeps a null entry
    std::vector<int> plays;  // per channel: how many sounds it has started, which tells voices apart
};

}  // namespace engine::sdl
