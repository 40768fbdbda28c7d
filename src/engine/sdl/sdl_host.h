// sdl_host.h: the host of a real device: sound through our mixer on SDL's audio device, URLs through the system's opener.
#pragma once

#include <string>

#include "engine/engine.h"
#include "engine/sdl/mixer_audio.h"

namespace engine::sdl {

class SdlHost : public Host {
public:
    /// Readies the sound, logging to `log` (the engine's, which must outlive this host's use): sounds
    /// are read ahead and started, and sound once `OpenAudio` has opened the device.
    void Start(Log& log);
    /// Opens the audio device: after the window's first frame, which need not wait for it (about 5 ms).
    void OpenAudio();

    AudioDevice& Audio() override { return audio; }
    /// The mixer itself: the frame loop pumps it and tells it which sounds the screens use.
    MixerAudio& Mixer() { return audio; }
    /// Through SDL_OpenURL: the desktop's browser or the phone's store, never a shell.
    void OpenUrl(const std::string& url) override;
    /// SDL's name of the platform: "Linux", "Windows", "Mac OS X", "Android", ...
    std::string PlatformName() const override;

private:
    MixerAudio audio;
    Log* log = nullptr;
};

}  // namespace engine::sdl
