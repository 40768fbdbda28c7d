// window.h: the game's resizable window and its vsynced renderer; the window keeps its size between
// runs in window.json in the data folder, and F11 switches to and from full screen.
#pragma once

#include <SDL.h>

#include <string>

#include "engine/sdl/sdl_handles.h"

namespace engine {
class DataFolder;
class Log;
}  // namespace engine

namespace engine::sdl {

/// A window's size in SDL's window coordinates.
struct WindowSize {
    int width = 1280;
    int height = 720;
    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

/// The file the window's size is kept in, inside the data folder.
inline constexpr const char* kWindowFile = "window.json";

/// The size kept by the last run, or the first-start size when there is none; a file that is not a
/// size gets one log line and the first-start size.
WindowSize ReadWindowSize(const DataFolder& data, Log& log);
/// Keeps `size` for the next run; false when the file cannot be written.
bool WriteWindowSize(const DataFolder& data, WindowSize size);

/// SDL's video (the display's connection, the keyboard's input method) started ahead of the window,
/// and kept started while this lives (SDL reads the window's hints when the window is made). Made
/// before the process starts its first thread: SDL's X11 start reads the locale's input-method
/// tables a character at a time through stdio, which locks each read once a process has had a
/// second thread (6 ms more of that start, measured). A failure is the window's to report: it
/// starts the video again.
class VideoStart {
public:
    VideoStart();
    ~VideoStart();
    VideoStart(const VideoStart&) = delete;
    VideoStart& operator=(const VideoStart&) = delete;

private:
    bool started = false;
};

class GameWindow {
public:
    /// Starts SDL's video, opens the window and its renderer (accelerated when the machine has one,
    /// else software; vsync on). Check `Ok()`; failures are logged.
    GameWindow(const std::string& title, WindowSize size, Log& log);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    bool Ok() const { return window && renderer; }
    SDL_Window& Window() const { return *window; }
    SDL_Renderer& Renderer() const { return *renderer; }

    /// Starts SDL's game controllers, once; after the first frame, which does not need them.
    void StartGamepads();
    /// Follows resizes, so the windowed size is known even while full screen.
    void OnEvent(const SDL_Event& event);
    void ToggleFullscreen();
    bool Fullscreen() const;
    /// The last size the window had when it was neither full screen nor maximised.
    WindowSize WindowedSize() const { return windowed; }

private:
    Log& log;
    bool video = false;
    bool gamepads = false;
    WindowHandle window;
    RendererHandle renderer;
    WindowSize windowed;
};

}  // namespace engine::sdl
