// shape_mesh.h: outlines of the plain interface shapes, in the object's own space.
#pragma once

#include <vector>

#include "engine/components.h"
#include "engine/math.h"

namespace engine::sdl {

/// The outline of `shape` filling `rect`, counter-clockwise, to be drawn as a fan about the rect's
/// centre. A rounded shape's `cornerRadius` (reference units) is kept within half the shorter side.
std::vector<Vec2> ShapeOutline(Image::Shape shape, const Rect& rect, float cornerRadius);

}  // namespace engine::sdl
