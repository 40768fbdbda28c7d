// headless_host.h: the host for tests and headless runs: no window, no sound device; it records the
// sounds started and stopped and the URLs opened so tests can read them.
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

    /// A play or a stop, as a mixer would be asked for it: enough to mix the same sounds again.
    struct Request {
        int voice;
        bool stop;  // a stop of `voice`; the rest is a play's
        std::string file;
        bool loop;
        float volume;
    };

    /// Every sound started, in order.
    const std::vector<Played>& History() const { return history; }
    void ClearHistory() { history.clear(); }
    /// Every play and stop asked for, in order (kept only once `KeepRequests` is called).
    const std::vector<Request>& Requests() const { return requests; }
    void KeepRequests() { keepRequests = true; }

private:
    std::vector<Played> history;
    std::vector<Request> requests;
    bool keepRequests = false;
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
