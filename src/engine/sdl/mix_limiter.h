// mix_limiter.h: the last step of the mix: samples pass unchanged up to a knee and bend softly above
// it, so the loudest moments stay below full scale instead of clipping.
#pragma once

#include <SDL.h>

namespace engine::sdl {

/// Where the limiter starts to bend, and the level it never reaches, as parts of full scale.
inline constexpr float kLimiterKnee = 0.7f;
inline constexpr float kLimiterCeiling = 0.94f;

/// One sample, -1..1 (or beyond), limited to below the ceiling.
float Limit(float sample);

/// Limits a mix in place: `format` points to its SDL_AudioFormat (signed 16-bit or 32-bit float;
/// others pass unchanged).
void LimitMix(void* format, Uint8* stream, int bytes);

}  // namespace engine::sdl
