// headless_host.h: the host for tests and headless runs: no window, no sound device; it records the
// sounds started and the URLs opened so tests can read them.
#pragma once

#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/engine.h"

namespace engine {

class RecordingAudio : public AudioDevice {
public:
    struct Played {
        std::string name;
        bool loop;
    };
    int Play(const SoundClip& clip, bool loop, float volume) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;

    /// Every sound started, in order.
    const std::vector<Played>& History() const { return history; }
    void ClearHistory() { history.clear(); }

private:
    std::vector<Played> history;
    std::vector<int> looping;  // voices of looping clips still playing
    int nextVoice = 1;
};

class HeadlessHost : public Host {
public:
    explicit HeadlessHost(Log* log = nullptr) : log(log) {}
    AudioDevice& Audio() override { return audio; }
    void OpenUrl(const std::string& url) override;
    std::string PlatformName() const override { return "Headless"; }

    RecordingAudio audio;
    std::vector<std::string> openedUrls;
    Log* log;
};

}  // namespace engine
