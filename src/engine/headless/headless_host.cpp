// headless_host.cpp: recording stand-ins for sound and the URL opener.
#include "engine/headless/headless_host.h"

#include <algorithm>

namespace engine {

int RecordingAudio::Play(const SoundClip& clip, bool loop, float volume)
{
    history.push_back({clip.name, loop});
    // Voices count from 1, which leaves 0 free to mean no voice in AudioSource.
    const int voice = nextVoice++;
    if (keepRequests) requests.push_back({voice, false, clip.file, loop, volume});
    // Only loops are remembered, so IsPlaying answers false for a one-time clip from the start.
    if (loop) looping.push_back(voice);
    return voice;
}

void RecordingAudio::Stop(int voice)
{
    if (keepRequests) requests.push_back({voice, true, {}, false, 0});
    // Stopping an unknown or already stopped voice removes nothing, though the request is still
    // recorded.
    std::erase(looping, voice);
}

bool RecordingAudio::IsPlaying(int voice) const
{
    return std::find(looping.begin(), looping.end(), voice) != looping.end();
}

void HeadlessHost::OpenUrl(const std::string& url)
{
    openedUrls.push_back(url);
    if (log) log->Line("Open URL: " + url);
}

}  // namespace engine
