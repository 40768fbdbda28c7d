// renderer_choice.cpp: SDL's OpenGL ES 2 renderer first, then SDL's own order, then software.
#include "engine/sdl/renderer_choice.h"

namespace engine::sdl {

void SetRendererHints()
{
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
    // A renderer asked for by name or index has SDL's batching of draws off unless asked for: each
    // draw would be handed to GL at once.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
}

// SDL's OpenGL ES 2 renderer compiles only the shaders a frame uses and keeps its vertices in a buffer
// sized to the frame, where the desktop OpenGL one compiles every shader it has when it opens and
// streams vertices through a megabyte that a software GL (llvmpipe) fills in (3.5 MiB of heap at the
// menu).
int PreferredRenderer()
{
    if (const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER); named && *named) return -1;
    for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n; ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && SDL_strcmp(info.name, "opengles2") == 0) return i;
    }
    return -1;
}

SDL_Renderer* CreateGameRenderer(SDL_Window& window)
{
    const int preferred = PreferredRenderer();
    SDL_Renderer* renderer =
        SDL_CreateRenderer(&window, preferred, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer && preferred >= 0)
        renderer = SDL_CreateRenderer(&window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(&window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_PRESENTVSYNC);
    return renderer;
}

}  // namespace engine::sdl
