// window_play.cpp: wires the engine to a window, its renderer, the mixer and the platform's events,
// and runs the frame loop at real time.
#include "app/window_play.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/app_shell.h"
#include "battle/simulated_player.h"
#include "engine/engine.h"
#include "engine/screen.h"
#include "engine/sdl/event_translator.h"
#include "engine/sdl/picture_reader.h"
#include "engine/sdl/renderer.h"
#include "engine/sdl/screenshot.h"
#include "engine/sdl/sdl_host.h"
#include "engine/sdl/window.h"
#include "engine/std_compat.h"
#include "runtime/game_runtime.h"
#include "runtime/register.h"
#include "runtime/replay_player.h"

namespace app {

namespace {

/// The game's fixed step (seconds of both clocks), and how many steps one frame may run at most (at
/// `--speed` 1; that many times more at another).
constexpr double kStep = 1.0 / 60;
constexpr int kMaxStepsAFrame = 5;
/// A frame a hair short of a step (vsync jitter) still runs it.
constexpr double kStepTolerance = 1e-3;

/// What the window asks of the loop besides the game's input.
struct WindowRequests {
    bool screenshot = false;
};

void HandleEvent(const SDL_Event& event, engine::Engine& engine, engine::sdl::GameWindow& window,
                 engine::sdl::EventTranslator& translator, WindowRequests& requests)
{
    window.OnEvent(event);
    switch (event.type) {
    case SDL_QUIT: engine.Quit(); return;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine.ReportFocus(false);
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine.ReportFocus(true);
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) engine.Quit();
        return;
    case SDL_APP_WILLENTERBACKGROUND: engine.ReportFocus(false); return;
    case SDL_APP_DIDENTERFOREGROUND: engine.ReportFocus(true); return;
    case SDL_KEYDOWN:
        if (!event.key.repeat && event.key.keysym.sym == SDLK_F11) window.ToggleFullscreen();
        if (!event.key.repeat && event.key.keysym.sym == SDLK_F12) requests.screenshot = true;
        break;
    default: break;
    }
    if (auto input = translator.Translate(event)) engine.GetInput().Push(std::move(*input));
}

void SaveScreenshot(SDL_Renderer& renderer, const std::filesystem::path& file, engine::Log& log)
{
    if (const auto pixels = engine::sdl::ReadOutput(renderer))
        engine::sdl::SavePng(*pixels, file, log);
    else
        log.Line("Screenshot not written: " + file.string() + " (" + SDL_GetError() + ")");
}

}  // namespace

int RunWindow(const Options& options, const std::filesystem::path& assets, const std::filesystem::path& dataDir)
{
    std::optional<game::ReplayPlayer> replay;
    if (options.replay) {
        auto loaded = game::LoadReplay(*options.replay, std::cerr);
        if (!loaded) return 2;
        if (std::abs(loaded->step - kStep) > 1e-9) {
            std::cerr << "cannot play " << *options.replay << " in the window: recorded at another step\n";
            return 2;
        }
        replay.emplace(std::move(*loaded));
    }
    // SDL's video starts while this process has one thread, before any worker (see VideoStart).
    std::optional<engine::sdl::VideoStart> video(std::in_place);
    // SDL2_ttf's libraries load on a worker while the game's services start and its first screen boots.
    engine::sdl::TextReadAhead firstTexts;
    firstTexts.OpenLibrary();
    engine::sdl::SdlHost host;
    game::RunOptions runOptions = RunOptionsOf(options, assets, dataDir);
    runOptions.framesFollowTheClock = true;  // no frame waits for a saved game's disk work
    game::GameRuntime game(runOptions, host);
    engine::Engine& engine = game.Engine();
    engine::Log& log = engine.GetLog();

    host.Start(log);
    engine.AddFrameService(host.Mixer());
    const bool booted = replay ? replay->Start(engine) : engine.Boot(options.screen.value_or(game::kFirstScreen));
    if (!booted) return 1;
    // The first screen's pictures and sounds decode, and its texts are laid out and rasterised for the
    // window's kept size, on worker threads while the window and its renderer are made.
    host.Mixer().ReadAhead(engine::sdl::SoundsOf(*engine.CurrentScreen()));
    // A skeleton's parts are read, and the texts shaped, at the size the window will draw them (the
    // window's size kept from the last run); a part drawn larger after all is read again whole.
    const engine::sdl::WindowSize windowSize = engine::sdl::ReadWindowSize(engine.Data(), log);
    const auto firstView = engine::sdl::CanvasView::ForOutput(windowSize.width, windowSize.height);
    engine::sdl::PictureReader firstPictures;
    firstPictures.Start(engine::sdl::PicturesOf(*engine.CurrentScreen(), engine.GetResources(), firstView.scale));
    firstTexts.Start(engine::sdl::TextsOf(*engine.CurrentScreen(), firstView), engine.GetResources());

    engine::sdl::GameWindow window("Ropeguard", windowSize, log);
    video.reset();               // the window holds SDL's video now, and closes it last as before
    if (!window.Ok()) return 1;  // the reason is logged
    ReportLeavingTheForeground();
    engine::sdl::ScreenRenderer renderer(window.Renderer(), engine.GetResources());
    renderer.CropPicturesToOutput(true);    // the backdrop reaches far beyond most windows
    renderer.ShrinkPicturesToOutput(true);  // the fighters' parts are drawn at about half their files' size
    renderer.ReadAhead(std::move(firstPictures));
    renderer.ReadAhead(std::move(firstTexts));
    engine::sdl::EventTranslator translator;
    int screenLoads = engine.ScreenLoads();
    std::optional<game::SimulatedPlayer> bot = SimulatedPlayerOf(options);

    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    const Uint64 start = SDL_GetPerformanceCounter();
    Uint64 last = start;
    double unsimulated = 0;  // game seconds not yet run as steps
    bool presented = false;
    WindowRequests requests;
    const auto draw = [&renderer](const engine::Screen& screen) { renderer.Draw(screen); };
    while (!engine.QuitRequested()) {
        int windowW = 0, windowH = 0, outputW = 0, outputH = 0;
        SDL_GetWindowSize(&window.Window(), &windowW, &windowH);
        SDL_GetRendererOutputSize(&window.Renderer(), &outputW, &outputH);
        translator.SetSizes(windowW, windowH, outputW, outputH);
        engine.GetInput().SetScreenSize(outputW, outputH);
        // A minimised window shows nothing and vsync no longer paces it: wait a little for events
        // instead of spinning (the game has been told it lost focus).
        if (SDL_GetWindowFlags(&window.Window()) & SDL_WINDOW_MINIMIZED) SDL_WaitEventTimeout(nullptr, 50);
        for (SDL_Event event; SDL_PollEvent(&event);) HandleEvent(event, engine, window, translator, requests);

        const Uint64 now = SDL_GetPerformanceCounter();
        // The game advances in fixed steps, as headless runs do, so a run here replays exactly: a slow
        // frame runs several steps, a fast one none; a long stall is not caught up. `--speed` scales
        // the real time a frame took, and the most a frame may catch up with it.
        unsimulated = std::min(unsimulated + options.speed * static_cast<double>(now - last) / ticksPerSecond,
                               options.speed * kMaxStepsAFrame * kStep);
        last = now;
        const int steps = static_cast<int>((unsimulated + kStepTolerance) / kStep);
        unsimulated -= steps * kStep;  // a hair below 0 after a short frame: paid back by the next
        renderer.BeginFrame();
        for (int step = 0; step < steps; ++step) {
            if (bot) bot->BeforeFrame(engine);
            if (replay) replay->BeforeFrame(engine);
            // Only the last step of the frame draws: the others are never seen.
            engine.Frame(kStep, step + 1 == steps ? draw : std::function<void(const engine::Screen&)>());
            if (engine.QuitRequested()) break;
        }
        if (steps == 0) renderer.DrawEngine(engine);
        renderer.EndFrame();
        if (engine.ScreenLoads() != screenLoads) {  // a new screen (or overlay) draws next frame
            screenLoads = engine.ScreenLoads();
            // libcurl and its libraries load on a worker once the first screen is left: the menu
            // neither waits for them nor holds their memory, and the score screen finds them loaded.
            game.Http().LoadAhead();
            renderer.ReadAhead(engine);
            std::vector<std::string> sounds;
            for (const engine::Screen* screen : {engine.CurrentScreen(), engine.Overlay()})
                if (screen) compat::ranges::move(engine::sdl::SoundsOf(*screen), std::back_inserter(sounds));
            host.Mixer().ReadAhead(sounds);
        }
        if (requests.screenshot) {
            requests.screenshot = false;
            if (const auto file = engine.Data().PathOf(engine::sdl::ScreenshotName()))
                SaveScreenshot(window.Renderer(), *file, log);
        }
        SDL_RenderPresent(&window.Renderer());
        renderer.UploadReadAhead();  // a frame makes textures of what it draws; the rest follow it
        if (!presented) {
            presented = true;
            log.Line("First frame presented");
            log.Flush();       // written when it happens, not after the audio and gamepads start
            host.OpenAudio();  // the menu's music, started at boot, sounds from here
            window.StartGamepads();
        }
        if (options.seconds && static_cast<double>(now - start) / ticksPerSecond >= *options.seconds) engine.Quit();
    }

    if (options.screenshot) {  // the last frame again, as it stands, read back before any present
        renderer.BeginFrame();
        renderer.DrawEngine(engine);
        SaveScreenshot(window.Renderer(), *options.screenshot, log);
    }
    if (!engine::sdl::WriteWindowSize(engine.Data(), window.WindowedSize()))
        log.Line(std::string("Window size not kept: ") + engine::sdl::kWindowFile + " cannot be written");
    return 0;
}

}  // namespace app
