// screenshot.cpp: read-back, PNG writing through SDL2_image, and the offscreen canvas.
#include "engine/sdl/screenshot.h"

#include <SDL_image.h>

#include <ctime>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/sdl/renderer.h"

namespace engine::sdl {

SurfaceHandle ReadOutput(SDL_Renderer& renderer)
{
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(&renderer, &w, &h) != 0 || w <= 0 || h <= 0) return nullptr;
    // No alpha in the result: a window's back buffer may hold any alpha at all.
    SurfaceHandle surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888));
    if (!surface) return nullptr;
    if (SDL_RenderReadPixels(&renderer, nullptr, SDL_PIXELFORMAT_RGB888, surface->pixels, surface->pitch) != 0)
        return nullptr;
    return surface;
}

bool SavePng(SDL_Surface& surface, const std::filesystem::path& file, Log& log)
{
    if (IMG_SavePNG(&surface, file.string().c_str()) != 0) {
        log.Line("Screenshot not written: " + file.string() + " (" + IMG_GetError() + ")");
        return false;
    }
    log.Line("Screenshot written: " + file.string());
    return true;
}

std::string ScreenshotName()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return std::string("screenshot-") + stamp + ".png";
}

OffscreenCanvas::OffscreenCanvas(int width, int height)
    : surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888))
    , renderer(surface ? SDL_CreateSoftwareRenderer(surface.get()) : nullptr)
{
}

SDL_Surface& OffscreenCanvas::Pixels() const
{
    SDL_RenderFlush(renderer.get());
    return *surface;
}

bool WriteOffscreenScreenshot(Engine& engine, const std::filesystem::path& file)
{
    OffscreenCanvas canvas;
    if (!canvas.Ok()) {
        engine.GetLog().Line(std::string("Screenshot not written: no offscreen canvas (") + SDL_GetError() + ")");
        return false;
    }
    ScreenRenderer renderer(canvas.Renderer(), engine.GetResources());
    renderer.ReadAhead(engine);
    renderer.BeginFrame();
    renderer.DrawEngine(engine);
    return SavePng(canvas.Pixels(), file, engine.GetLog());
}

}  // namespace engine::sdl
