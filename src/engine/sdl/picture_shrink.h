// picture_shrink.h: a decoded picture made smaller by averaging the pixels each new pixel covers, so a
// part drawn at half its file's size is kept at that size (a window's memory) and drawn without the
// skipped texels a far smaller draw of the whole file shows.
#pragma once

#include <SDL.h>

#include "engine/sdl/sdl_handles.h"

namespace engine::sdl {

/// `source` (32-bit ARGB8888, straight alpha) as `width` x `height` pixels of the same format: each
/// the average of the area of `source` it covers, weighted by alpha so clear pixels lend no colour.
/// Null when the surface cannot be made or the size is not smaller than `source` both ways.
SurfaceHandle ShrinkPicture(const SDL_Surface& source, int width, int height);

}  // namespace engine::sdl
