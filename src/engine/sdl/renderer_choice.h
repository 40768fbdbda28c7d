// renderer_choice.h: which of SDL's renderers the game's window draws with, and the hints it sets
// first; shared with the benchmarks' bare window, so their yardstick draws the way the game does.
#pragma once

#include <SDL.h>

namespace engine::sdl {

/// Sets SDL's hints for the renderer a window is about to make: linear filtering, vsync, and the
/// batching of draws (off for a renderer asked for by index unless asked for). Before
/// `CreateGameRenderer`.
void SetRendererHints();

/// SDL's OpenGL ES 2 renderer's index, when this SDL has one and `SDL_RENDER_DRIVER` names no driver;
/// -1 (SDL's own order) otherwise.
int PreferredRenderer();

/// A vsynced renderer for `window`: the preferred one, else SDL's own accelerated choice, else its
/// software renderer. Null with SDL's error set when none can be made; the caller owns it.
SDL_Renderer* CreateGameRenderer(SDL_Window& window);

}  // namespace engine::sdl
