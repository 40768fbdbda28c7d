// sdl_test_support.h: screens drawn offscreen for pixel checks, temporary folders, generated pictures
// and sounds.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/engine.h"
#include "engine/headless/headless_host.h"
#include "engine/math.h"
#include "engine/sdl/renderer.h"
#include "engine/sdl/screenshot.h"
#include "runtime/game_runtime.h"

namespace rgsdl {

/// A fresh folder under the temporary folder, deleted with its contents.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path; }
    /// Writes `contents` to `name` below the folder, making folders on the way.
    void Write(const std::string& name, const std::string& contents) const;

private:
    std::filesystem::path path;
};

/// The whole of `file` (empty when it cannot be read).
std::string ReadFile(const std::filesystem::path& file);

/// A 16-bit PCM WAV file's bytes: `samples` interleaved over `channels`, at `rate` frames a second.
std::string WavFile(std::uint32_t rate, std::uint16_t channels, const std::vector<std::int16_t>& samples);

/// A picture of `width` x `height` pixels, its left half red and its right half blue, fully opaque.
void WriteTwoTonePng(const std::filesystem::path& file, int width = 4, int height = 2);

/// An assets root in a temporary folder: the sdl fixtures, the game's font and two-tone pictures:
/// "images/two_tone.png" (4 x 2) and "images/big_two_tone.png" (1024 x 512).
class FixtureAssets {
public:
    FixtureAssets();
    const std::filesystem::path& Root() const { return dir.Path(); }
    const TempDir& Dir() const { return dir; }

private:
    TempDir dir;
};

/// One screen in the headless engine, drawn into an offscreen software canvas on demand.
class DrawnScreen {
public:
    DrawnScreen(const std::filesystem::path& assets, const std::string& screen, int width = 1920, int height = 1080,
                void (*registerBehaviours)(engine::BehaviourRegistry&) = nullptr);
    engine::Engine& Engine() { return runtime->Engine(); }
    engine::sdl::ScreenRenderer& Renderer() { return *renderer; }
    bool Booted() const { return booted; }

    /// Runs `frames` frames of 1/60 s.
    void Step(int frames = 1);
    /// Draws the screen as it stands, as one frame of the window would.
    void Draw();

    /// What was drawn, as an opaque surface.
    SDL_Surface& Pixels() const { return canvas->Pixels(); }
    /// The drawn colour at output pixel (x, y), origin at the top left.
    SDL_Color At(int x, int y) const;
    /// The drawn colour at a canvas point (reference units, origin at the centre, y up).
    SDL_Color AtCanvas(engine::Vec2 canvas) const;
    /// How many pixels in the output rectangle are within `tolerance` of `color` on every channel.
    int Count(SDL_Rect area, SDL_Color color, int tolerance = 12) const;

    /// Every log line so far.
    const std::vector<std::string>& Lines() const { return lines; }
    /// How many log lines contain `text`.
    int LinesWith(const std::string& text) const;

private:
    TempDir data;
    engine::HeadlessHost host;
    std::unique_ptr<game::GameRuntime> runtime;
    std::unique_ptr<engine::sdl::OffscreenCanvas> canvas;
    std::unique_ptr<engine::sdl::ScreenRenderer> renderer;
    std::vector<std::string> lines;
    bool booted = false;
};

/// The game's screens: every file in assets/screens/ but the engine's demo, which needs the tests' own
/// behaviours; sorted.
std::vector<std::string> ShippedScreens();

/// Whether two colours are within `tolerance` on each of red, green and blue.
bool Near(SDL_Color a, SDL_Color b, int tolerance = 6);

}  // namespace rgsdl
