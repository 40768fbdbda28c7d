// window.cpp: window and renderer creation, the kept size, full screen.
#include "engine/sdl/window.h"

#include "engine/json_limits.h"

#include <nlohmann/json.hpp>

#include "engine/data_folder.h"
#include "engine/log.h"
#include "engine/sdl/renderer_choice.h"

namespace engine::sdl {

namespace {

constexpr int kMinSide = 160;
constexpr int kMaxSide = 16384;

bool Plausible(int side) { return side >= kMinSide && side <= kMaxSide; }

}  // namespace

WindowSize ReadWindowSize(const DataFolder& data, Log& log)
{
    const auto text = data.Read(kWindowFile);
    if (!text) return {};
    std::string problem;
    const auto json = ParseJson(*text, problem).value_or(nlohmann::json());
    if (json.is_object() && json.contains("width") && json.contains("height") && json["width"].is_number_integer() &&
        json["height"].is_number_integer()) {
        const WindowSize size{json["width"].get<int>(), json["height"].get<int>()};
        if (Plausible(size.width) && Plausible(size.height)) return size;
    }
    log.Line(std::string(kWindowFile) + " holds no window size; the window opens at 1280 x 720");
    return {};
}

bool WriteWindowSize(const DataFolder& data, WindowSize size)
{
    return data.WriteAtomically(kWindowFile,
                                DumpJson(nlohmann::json{{"width", size.width}, {"height", size.height}}) + "\n");
}

VideoStart::VideoStart()
{
    LeaveStopSignalsToTheWindow();  // before SDL's start, which then takes Ctrl-C and a kill as a quit
    started = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
}

VideoStart::~VideoStart()
{
    if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

GameWindow::GameWindow(const std::string& title, WindowSize size, Log& log) : log(log), windowed(size)
{
    // Touches are the game's own; mouse events that SDL would make from them are not wanted.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // Android's Back key arrives as a key (read as Escape) instead of leaving the app.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    SetRendererHints();
    LeaveStopSignalsToTheWindow();  // Ctrl-C and a kill become a quit event, as closing the window
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log.Line(std::string("No window: SDL video cannot start (") + SDL_GetError() + ")");
        return;
    }
    video = true;
    // With no display SDL quietly picks a driver that shows nothing; a game nobody can see only
    // plays when the run asked for such a driver itself (SDL_VIDEODRIVER=dummy, as tests do).
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if ((driver == "offscreen" || driver == "dummy") && !(asked && *asked)) {
        log.Line("No window: no display to show it on (set DISPLAY, or SDL_VIDEODRIVER=dummy to run unseen)");
        return;
    }
    window.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                  size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window) {
        log.Line(std::string("No window: ") + SDL_GetError());
        return;
    }
    SDL_SetWindowMinimumSize(window.get(), kMinSide, kMinSide);
    renderer.reset(CreateGameRenderer(*window));
    if (!renderer) {
        log.Line(std::string("No renderer for the window: ") + SDL_GetError());
        return;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer.get(), &info);
    log.Line(std::string("Window renderer: ") + info.name +
             ((info.flags & SDL_RENDERER_PRESENTVSYNC) ? ", vsync on" : ", vsync not available"));
}

GameWindow::~GameWindow()
{
    renderer.reset();
    window.reset();
    if (gamepads) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void GameWindow::StartGamepads()
{
    // Gamepads are welcome, not needed: without them the window plays on. Those already plugged in
    // arrive as device-added events, as later ones do.
    if (!gamepads && video) gamepads = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

void GameWindow::OnEvent(const SDL_Event& event)
{
    if (!window || event.type != SDL_WINDOWEVENT || event.window.event != SDL_WINDOWEVENT_SIZE_CHANGED) return;
    const Uint32 flags = SDL_GetWindowFlags(window.get());
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) return;
    if (Plausible(event.window.data1) && Plausible(event.window.data2))
        windowed = {event.window.data1, event.window.data2};
}

bool GameWindow::Fullscreen() const { return window && (SDL_GetWindowFlags(window.get()) & SDL_WINDOW_FULLSCREEN); }

void GameWindow::ToggleFullscreen()
{
    if (!window) return;
    const bool leaving = Fullscreen();
    if (SDL_SetWindowFullscreen(window.get(), leaving ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        log.Line(std::string("Full screen not available: ") + SDL_GetError());
        return;
    }
    if (!leaving) return;
    // Without a window manager (a bare X server) nothing sends the window back to its size nor tells
    // the renderer, which went on drawing the full screen's view into the small window: both are set
    // here, as a window manager's resize would.
    SDL_SetWindowSize(window.get(), windowed.width, windowed.height);
    SDL_RenderSetViewport(renderer.get(), nullptr);
}

}  // namespace engine::sdl
