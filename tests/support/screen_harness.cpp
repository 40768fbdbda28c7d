// screen_harness.cpp: the harness's engine, frames and input, all through the engine's public paths.
#include "support/screen_harness.h"

#include <cmath>
#include <stdexcept>

#include "engine/headless/input_script.h"

namespace rgtest {

// Runs a game runtime in fixed steps, queues touches for it and keeps its log for tests to read.
// The runtime is built by the first call that needs it, from the stored options and the temporary
// data folder, so another can follow on the same folder after `Relaunch`. Calls that go through
// `Engine()` build it on demand, while `Screen` and `Find` only look at one that already exists. A
// touch waits for a later frame, so `Press` and `Release` need a `Step` after them.
ScreenHarness::ScreenHarness(HarnessOptions opts) : options(std::move(opts)), data("ropeguard-harness-")
{
    if (options.assets.empty()) options.assets = ROPEGUARD_ASSETS_DIR;
}

ScreenHarness::~ScreenHarness()
{
    runtime.reset();  // the screen, the settings store and the services go before their folder does
}

game::GameRuntime& ScreenHarness::Runtime()
{
    if (!runtime) {
        game::RunOptions run;
        run.assets = options.assets;
        run.dataDir = data.Path();
        run.seed = options.seed;
        run.echoLog = false;
        run.maxDeltaTime = options.maxDeltaTime;
        run.userName = options.userName;
        run.signedOut = options.signedOut;
        run.bestScoreUrl = options.bestScoreUrl;
        run.gamesDir = options.gamesDir;
        run.framesFollowTheClock = options.framesFollowTheClock;
        runtime = std::make_unique<game::GameRuntime>(run, host);
        engine::Engine& engine = runtime->Engine();
        // The host outlives the runtime, so its log pointer is set anew for each engine made.
        host.log = &engine.GetLog();
        // The sink shares ownership of the vector, which a relaunch does not clear: the new
        // engine's lines follow those of the earlier one.
        engine.GetLog().AddSink([lines = lines](std::string_view line) { lines->emplace_back(line); });
    }
    return *runtime;
}

bool ScreenHarness::Boot(const std::string& screen) { return Engine().Boot(screen); }

engine::Screen& ScreenHarness::Screen() const
{
    engine::Screen* screen = runtime ? runtime->Engine().CurrentScreen() : nullptr;
    if (!screen) throw std::logic_error("no screen is loaded");
    return *screen;
}

engine::GameObject* ScreenHarness::Find(std::string_view name) const
{
    engine::Screen* screen = runtime ? runtime->Engine().CurrentScreen() : nullptr;
    return screen ? screen->Find(name) : nullptr;
}

void ScreenHarness::Step(long frames)
{
    for (long i = 0; i < frames; ++i) Engine().Frame(StepSeconds());
}

// At 60 fps, 3 seconds are 180 frames, while 0.005 seconds round to 0 and run none.
void ScreenHarness::StepFor(double seconds) { Step(std::lround(seconds * options.fps)); }

void ScreenHarness::LongFrame(double realSeconds) { Engine().Frame(realSeconds); }

void ScreenHarness::Press(engine::Vec2 canvasPoint) { engine::TouchCanvasPoint(Engine(), canvasPoint, true, false); }

void ScreenHarness::Release(engine::Vec2 canvasPoint) { engine::TouchCanvasPoint(Engine(), canvasPoint, false, true); }

void ScreenHarness::Tap(engine::Vec2 canvasPoint)
{
    engine::TouchCanvasPoint(Engine(), canvasPoint, true, true);
    Step(2);
}

bool ScreenHarness::TapObject(const std::string& name)
{
    const auto centre = engine::ObjectCentre(Engine(), name);
    if (!centre) return false;
    Tap(*centre);
    return true;
}

std::vector<std::string> ScreenHarness::LogSince(std::size_t mark) const
{
    // A mark past the end is cut to the size and gives an empty list; mark 5 of 8 lines gives the
    // last three.
    return {lines->begin() + static_cast<std::ptrdiff_t>(std::min(mark, lines->size())), lines->end()};
}

std::vector<std::string> ScreenHarness::LogLinesWith(std::string_view fragment) const
{
    std::vector<std::string> found;
    for (const auto& line : *lines)
        if (line.find(fragment) != std::string::npos) found.push_back(line);
    return found;
}

}  // namespace rgtest
