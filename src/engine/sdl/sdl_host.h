// sdl_host.h: the host of a real device: sound through our mixer on SDL's audio device, URLs through the system's opener.
#pragma once

#include <string>

#include "engine/engine.h"
#include "engine/sdl/mixer_audio.h"

namespace engine::sdl {

class SdlHost : public Host {
public:
    /// Opens the audio device, logging to `log` (the engine's, which must outlive this host's use).
    void Start(Log& log);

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
