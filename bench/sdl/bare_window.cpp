// bare_window.cpp: the least an SDL program does to show a frame (a window, the game's vsynced
// renderer with the game's hints, one cleared frame presented), as the yardstick for the game's own
// start and memory.
// Usage: bare_window [WIDTH HEIGHT [--picture]]   (default 1920 x 1080, the size the benchmarks give
// the game). With --picture it draws one opaque picture as large as the window for half a second of
// frames instead: what drawing anything at all costs on that renderer.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/sdl/renderer_choice.h"

namespace {

// Half a second of frames at 60 Hz of one picture the window's size, blended like the game's texts
// over an unblended backdrop like the game's.
void DrawPicture(SDL_Renderer& renderer, int width, int height)
{
    SDL_Texture* texture =
        SDL_CreateTexture(&renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture) return;
    {
        const std::vector<Uint32> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                                         0xff203060);
        SDL_UpdateTexture(texture, nullptr, pixels.data(), width * 4);
    }
    for (int frame = 0; frame < 30; ++frame) {
        for (SDL_Event event; SDL_PollEvent(&event);) {
        }
        SDL_RenderClear(&renderer);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(&renderer, texture, nullptr, nullptr);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        const SDL_Rect corner{0, 0, width / 4, height / 4};
        SDL_RenderCopy(&renderer, texture, &corner, &corner);
        SDL_RenderPresent(&renderer);
    }
    SDL_DestroyTexture(texture);
}

}  // namespace

int main(int argc, char** argv)
{
    const int width = argc > 2 ? std::atoi(argv[1]) : 1920;
    const int height = argc > 2 ? std::atoi(argv[2]) : 1080;
    const bool picture = argc > 3 && std::strcmp(argv[3], "--picture") == 0;
    engine::sdl::SetRendererHints();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = window ? engine::sdl::CreateGameRenderer(*window) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    for (SDL_Event event; SDL_PollEvent(&event);) {
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    if (picture) {
        DrawPicture(*renderer, width, height);
    } else {
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
    }
    std::printf("First frame presented\n");
    std::fflush(stdout);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
