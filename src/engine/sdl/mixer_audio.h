// mixer_audio.h: the engine's audio device, a mixer of our own on SDL's audio device: each sound on a
// free channel; WAV files decoded once and Ogg files checked once, on worker threads so no frame waits
// for them, Ogg music then decoded as it plays; the mix kept below full scale; with no audio device the
// game runs silent, with one line of its own.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio.h"
#include "engine/sdl/channel_mix.h"
#include "engine/sdl/sdl_task.h"
#include "engine/sdl/sound_file.h"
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
    /// A sound's gain in the mix at `volume` (0..1; beyond it, the nearest end; not a number, silence).
    static float GainOf(float volume);

    MixerAudio() = default;
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    /// Opens the audio device; false, with one line in `log`, when there is none: every sound is then
    /// silent. `log` must outlive this device. Until it opens, nothing plays.
    bool Open(Log& log);
    bool IsOpen() const { return open; }
    /// The device opens later (after the window's first frame): until `Open`, sounds are read ahead,
    /// decoded and started as if it were open, and sound once it is; dropped if it fails to open.
    void OpenLater(Log& log);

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
    /// How many channels are sounding now. For tests and tools.
    int ChannelsPlaying() const;

private:
    struct Voice {
        int channel = -1;  // -1 while its file is being decoded
        std::string file;
        bool loop = false;
        float volume = 1;
    };
    void Load(const std::string& file);
    /// Starts `voice` on a free channel; false when there is none (or a streamed file will not open).
    bool Start(int id, Voice& voice, const std::shared_ptr<const SoundFile>& sound);
    static void SDLCALL Render(void* self, Uint8* stream, int bytes);

    Log* log = nullptr;
    bool open = false;
    bool opening = false;  // OpenLater was called and Open not yet: sounds wait for the device
    void* alsa = nullptr;  // kept open while its quiet error handler is set
    SDL_AudioDeviceID device = 0;
    ChannelMix mix{kChannels};  // shared with the audio thread: changed with the device locked
    std::unordered_map<std::string, std::shared_ptr<const SoundFile>> sounds;  // an unreadable file keeps a null entry
    std::unordered_map<std::string, SdlTask<ReadSound>> loading;
    std::unordered_map<int, Voice> voices;
    std::vector<int> channelVoice = std::vector<int>(kChannels, 0);  // per channel: the voice it plays, 0 for none
    int nextVoice = 1;
};

}  // namespace engine::sdl
