// screenshot.h: PNGs of what was drawn: read back from a window's renderer, or drawn offscreen into a
// 1920 x 1080 software canvas for headless runs.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <string>

#include "engine/sdl/sdl_handles.h"

namespace engine {
class Engine;
class Log;
}  // namespace engine

namespace engine::sdl {

/// What `renderer` has drawn since its last present, as an opaque surface; null on failure.
SurfaceHandle ReadOutput(SDL_Renderer& renderer);

/// Writes `surface` to `file` as PNG; false, with one log line, on failure.
bool SavePng(SDL_Surface& surface, const std::filesystem::path& file, Log& log);

/// "screenshot-<year><month><day>-<hour><minute><second>.png" for the local time now.
std::string ScreenshotName();

/// A software renderer drawing into an opaque surface in memory: no window, no display needed.
class OffscreenCanvas {
public:
    explicit OffscreenCanvas(int width = 1920, int height = 1080);
    bool Ok() const { return surface && renderer; }
    SDL_Renderer& Renderer() const { return *renderer; }
    /// The pixels drawn so far (pending drawing is flushed first).
    SDL_Surface& Pixels() const;

private:
    SurfaceHandle surface;
    RendererHandle renderer;
};

/// Draws `engine`'s screen and overlay as they stand into a 1920 x 1080 offscreen canvas and writes it
/// to `file` as PNG. False, with a log line, when that fails.
bool WriteOffscreenScreenshot(Engine& engine, const std::filesystem::path& file);

}  // namespace engine::sdl
