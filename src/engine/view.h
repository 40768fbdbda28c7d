// view.h: the part of the canvas an output of any shape shows: the 1920 x 1080 reference canvas is the
// safe area, always whole, and the view grows on the output's long side as far as the scenery reaches.
#pragma once

#include <algorithm>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

/// The widest and tallest view the backdrops cover (about 21:9 and 4:3 around the safe area); an
/// output of a more extreme shape shows bars beyond these.
inline constexpr float kMaxViewWidth = 2560.0f;
inline constexpr float kMaxViewHeight = 1440.0f;

struct CanvasFit {
    /// Output pixels per reference unit: the whole safe area fits.
    float scale = 1;
    /// The canvas area shown, reference units, origin at the centre, y up; contains the safe area.
    Rect visible = kCanvasRect;
};

inline CanvasFit FitCanvas(int width, int height)
{
    const float w = static_cast<float>(std::max(width, 1)), h = static_cast<float>(std::max(height, 1));
    CanvasFit fit;
    fit.scale = std::min(w / kCanvasWidth, h / kCanvasHeight);
    const float halfW = std::clamp(w / fit.scale, kCanvasWidth, kMaxViewWidth) / 2;
    const float halfH = std::clamp(h / fit.scale, kCanvasHeight, kMaxViewHeight) / 2;
    fit.visible = {{-halfW, -halfH}, {halfW, halfH}};
    return fit;
}

}  // namespace engine
