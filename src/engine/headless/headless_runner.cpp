// headless_runner.cpp: the fixed-step loop; real and game clocks both advance by the step.
#include "engine/headless/headless_runner.h"

#include "engine/engine.h"
#include "engine/screen.h"
#include "engine/time.h"

namespace engine {

HeadlessRunner::HeadlessRunner(Engine& engine, HeadlessOptions opts)
    : engine(engine), options(std::move(opts)), script(options.script)
{
    // Clock and RunFrame divide by this, so it must be positive before either runs.
    if (options.fps <= 0) options.fps = 60;
    firstScreen = engine.CurrentScreen();
    // Without a script the starting screen counts at once, and Run may return before any frame.
    leftFirstScreen = options.script.empty();
}

// The screen is checked before the time, so reaching it on the very last frame still counts as
// finished.
std::optional<int> HeadlessRunner::Ended() const
{
    if (engine.QuitRequested()) return kFinished;
    if (options.untilScreen && leftFirstScreen && engine.CurrentScreen() &&
        engine.CurrentScreen()->Name() == *options.untilScreen)
        return kFinished;
    if (options.seconds && Clock() + kTimeTolerance >= *options.seconds)
        return options.untilScreen ? kScreenNotReached : kFinished;
    return std::nullopt;
}

void HeadlessRunner::RunFrame()
{
    // Worked out from the frame count rather than summed, so rounding errors do not build up over
    // a long run.
    const double next = static_cast<double>(frames + 1) / options.fps;
    script.Feed(engine, next);
    for (auto& hook : hooks) hook(engine, next);
    engine.Frame(1.0 / options.fps);
    ++frames;
    // Reloading the same screen also counts as leaving it: the engine builds the new one while the
    // old still exists, so their addresses differ.
    if (engine.CurrentScreen() != firstScreen) leftFirstScreen = true;
}

bool HeadlessRunner::Step(long count)
{
    for (long i = 0; i < count; ++i) {
        // Checked before each frame, so a run that is already over gets no further frame.
        if (Ended()) return false;
        RunFrame();
    }
    return !Ended();
}

int HeadlessRunner::Run()
{
    std::optional<int> ended;
    while (!(ended = Ended())) RunFrame();
    return *ended;
}

}  // namespace engine
