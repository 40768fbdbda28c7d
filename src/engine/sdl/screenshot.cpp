// screenshot.cpp: read-back, PNG writing through libpng, and the offscreen canvas.
#include "engine/sdl/screenshot.h"

#include <png.h>

#include <cstdio>
#include <ctime>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/sdl/renderer.h"

namespace engine::sdl {

// Pictures reach a PNG by two routes: ReadOutput copies back what a live renderer has drawn, and
// WriteOffscreenScreenshot draws a single frame into a software canvas. Both yield a 32-bit
// surface without alpha, which SavePng repacks as plain RGB for libpng. ReadOutput has to be
// called before the frame is presented, because SDL does not keep the back buffer's contents past
// that point.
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

namespace {

// The picture as 8-bit RGB rows, whatever the surface's format; empty when it cannot be converted.
std::vector<unsigned char> RgbRows(SDL_Surface& surface)
{
    std::vector<unsigned char> rows(static_cast<std::size_t>(surface.w) * static_cast<std::size_t>(surface.h) * 3);
    // The target pitch is exactly three bytes a pixel, 5760 for a 1920-wide picture, so the rows
    // lie end to end without the padding a surface's own pitch may include.
    if (SDL_ConvertPixels(surface.w, surface.h, surface.format->format, surface.pixels, surface.pitch,
                          SDL_PIXELFORMAT_RGB24, rows.data(), surface.w * 3) != 0)
        rows.clear();
    return rows;
}

}  // namespace

bool SavePng(SDL_Surface& surface, const std::filesystem::path& file, Log& log)
{
    const std::vector<unsigned char> rows = RgbRows(surface);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(surface.w);
    image.height = static_cast<png_uint_32>(surface.h);
    image.format = PNG_FORMAT_RGB;
    std::string problem = rows.empty() ? std::string(SDL_GetError()) : std::string();
    // The stride of 0 tells libpng that the rows are tightly packed, as RgbRows leaves them. When
    // the conversion has failed, this call is skipped and SDL's error is kept.
    if (problem.empty() && !png_image_write_to_file(&image, file.string().c_str(), 0, rows.data(), 0, nullptr))
        problem = image.message[0] ? image.message : "cannot write the file";
    png_image_free(&image);
    if (!problem.empty()) {
        log.Line("Screenshot not written: " + file.string() + " (" + problem + ")");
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

// The renderer draws into the surface's memory, so the surface is declared first: it is created
// before the renderer and freed after it.
OffscreenCanvas::OffscreenCanvas(int width, int height)
    : surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888))
    , renderer(surface ? SDL_CreateSoftwareRenderer(surface.get()) : nullptr)
{
}

SDL_Surface& OffscreenCanvas::Pixels() const
{
    // SDL may queue drawing commands, so without the flush the surface could still lack the latest
    // ones.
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
    // Declared after the canvas, so its textures are released while the SDL renderer they belong
    // to still exists.
    ScreenRenderer renderer(canvas.Renderer(), engine.GetResources());
    renderer.ReadAhead(engine);
    renderer.BeginFrame();
    renderer.DrawEngine(engine);
    return SavePng(canvas.Pixels(), file, engine.GetLog());
}

}  // namespace engine::sdl
