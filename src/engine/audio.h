// audio.h: what the engine needs of a sound backend; the desktop mixes with our own mixer, headless records.
#pragma once

#include "engine/resources.h"

namespace engine {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    /// Starts `clip` on a free channel; a voice id, or 0 when nothing plays.
    virtual int Play(const SoundClip& clip, bool loop, float volume) = 0;
    virtual void Stop(int voice) = 0;
    virtual bool IsPlaying(int voice) const = 0;
};

}  // namespace engine
