// headless_runner.h: runs the engine at a fixed step as fast as the machine allows, with scripted
// input, until a time, a screen or a quit.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/headless/input_script.h"

namespace engine {

class Engine;
class Screen;

struct HeadlessOptions {
    double fps = 60;
    /// Seconds of the run's clock (frames times the step) after which the run stops; none runs on.
    std::optional<double> seconds;
    /// Stop as soon as this screen has been loaded. With a script, the screen the run starts on
    /// counts only once the run has left it, so a script can go out and come back to it.
    std::optional<std::string> untilScreen;
    std::vector<ScriptEvent> script;
};

class HeadlessRunner {
public:
    enum Exit { kFinished = 0, kScreenNotReached = 3 };

    HeadlessRunner(Engine& engine, HeadlessOptions options);

    /// Called before every frame with the clock that frame will reach: simulated players push input here.
    void BeforeEachFrame(std::function<void(Engine&, double clock)> hook) { hooks.push_back(std::move(hook)); }

    /// Runs to the end; 0 when the time passed, the screen was reached or the game quit, 3 when the
    /// time passed before the screen was reached.
    int Run();
    /// Runs `frames` frames (or fewer, when the run ends); true while it goes on.
    bool Step(long frames = 1);

    double Clock() const { return static_cast<double>(frames) / options.fps; }
    long Frames() const { return frames; }

private:
    std::optional<int> Ended() const;
    void RunFrame();

    Engine& engine;
    HeadlessOptions options;
    ScriptPlayer script;
    std::vector<std::function<void(Engine&, double)>> hooks;
    long frames = 0;
    const Screen* firstScreen = nullptr;
    bool leftFirstScreen = true;
};

}  // namespace engine
