// mix_limiter.cpp: a soft knee (tanh above the knee), sample by sample; cheap enough for the audio thread.
#include "engine/sdl/mix_limiter.h"

#include <cmath>
#include <cstring>

namespace engine::sdl {

// Limit bends one sample's magnitude and restores its sign; LimitMix applies it in place across a
// buffer of either supported format, scaling 16-bit values to fractions and back.
float Limit(float sample)
{
    const float level = std::fabs(sample);
    if (level <= kLimiterKnee) return sample;
    constexpr float kRoom = kLimiterCeiling - kLimiterKnee;
    // The curve leaves the knee with slope 1, so there is no step: 0.94 in gives 0.7 + 0.24 *
    // tanh(1), about 0.883.
    const float bent = kLimiterKnee + kRoom * std::tanh((level - kLimiterKnee) / kRoom);
    return sample < 0 ? -bent : bent;
}

void LimitMix(void* format, Uint8* stream, int bytes)
{
    const SDL_AudioFormat mix = *static_cast<const SDL_AudioFormat*>(format);
    if (mix == AUDIO_S16SYS) {
        // A trailing partial sample is left alone, and memcpy avoids assuming the byte buffer is
        // aligned.
        for (int at = 0; at + 2 <= bytes; at += 2) {
            Sint16 value;
            std::memcpy(&value, stream + at, 2);
            const float limited = Limit(static_cast<float>(value) / 32768.0f) * 32768.0f;
            value = static_cast<Sint16>(std::lround(limited));
            std::memcpy(stream + at, &value, 2);
        }
    } else if (mix == AUDIO_F32SYS) {
        for (int at = 0; at + 4 <= bytes; at += 4) {
            float value;
            std::memcpy(&value, stream + at, 4);
            value = Limit(value);
            std::memcpy(stream + at, &value, 4);
        }
    }
}

}  // namespace engine::sdl
