// mixer_audio.h: the engine's audio device on SDL2_mixer: each sound on a free channel; WAV and OGG
// files decoded once, on worker threads so no frame waits for them; the mix kept below full scale; with
// no audio device the game runs silent, with one line of its own.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio.h"
#include "engine/sdl/sdl_handles.h"
#include "engine/sdl/sdl_task.h"
#include "engine/services.h"

namespace engine {
class Log;
class Screen;
}  // namespace engine

namespace engine::sdl {

/// Every sound file that `screen`'s audio sources play, each once.
std::vector<std::string> SoundsOf(const Screen& screen);

class MixerAudio : public AudioDevice, public FrameService {
public:
    static constexpr int kChannels = 32;
    /// Every sound's gain before the mix: room for several loud sounds at once below the limiter.
    static constexpr float kMasterVolume = 0.55f;

    MixerAudio() = default;
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    /// Opens the audio device; false, with one line in `log`, when there is none: every sound is then
    /// silent. `log` must outlive this device. Until it opens, nothing plays.
    bool Open(Log& log);
    bool IsOpen() const { return open; }

    /// A voice id, or 0 when the device is closed, the file is known to be unreadable or every
    /// channel is busy. A sound whose file is still being decoded starts at the first `Pump` after
    /// (and counts as playing meanwhile). A looping clip plays until `Stop`.
    int Play(const SoundClip& clip, bool loop, float volume) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;

    /// Starts the sounds whose files have been decoded since; an unreadable file gets one log line
    /// naming it. Called once a frame.
    void Pump() override;

    /// The sound files the loaded screens use: the others are let go once they are not playing, and
    /// these are decoded ahead on worker threads.
    void ReadAhead(const std::vector<std::string>& files);

    /// Waits until every file being decoded is done, then pumps. For tests and tools.
    void FinishLoading();

private:
    struct Decoded {
        ChunkHandle chunk;
        std::string error;
    };
    struct Voice {
        int channel = -1;  // -1 while its file is being decoded
        std::string file;
        bool loop = false;
        float volume = 1;
    };
    void Load(const std::string& file);
    /// Starts `voice` on a free channel; false when there is none.
    bool Start(int id, Voice& voice, Mix_Chunk& chunk);

    Log* log = nullptr;
    bool open = false;
    void* alsa = nullptr;                                 // kept open while its quiet error handler is set
    SDL_AudioFormat mixFormat = 0;                        // read by the limiter on the audio thread
    std::unordered_map<std::string, ChunkHandle> chunks;  // a file that cannot be read keeps a null entry
    std::unordered_map<std::string, SdlTask<Decoded>> loading;
    std::unordered_map<int, Voice> voices;
    std::vector<int> channelVoice;  // per channel: the voice it plays, 0 for none
    int nextVoice = 1;
};

}  // namespace engine::sdl
