// headless_play.cpp: wires the engine to the headless host, the input script and the run's limits.
#include "app/headless_play.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "battle/simulated_player.h"
#include "engine/engine.h"
#include "engine/headless/headless_host.h"
#include "engine/headless/headless_runner.h"
#ifdef ROPEGUARD_WINDOW
#include "engine/sdl/screenshot.h"
#endif
#include "runtime/battle_state.h"
#include "runtime/game_runtime.h"
#include "runtime/register.h"
#include "runtime/replay_player.h"

namespace app {

int RunHeadless(const Options& options, const std::filesystem::path& assets, const std::filesystem::path& dataDir)
{
    engine::HeadlessOptions run;
    run.fps = options.fps;
    run.seconds = options.seconds;
    run.untilScreen = options.untilScreen;
    if (!run.seconds) run.seconds = 30;  // a headless run always ends
    if (options.script) {
        std::ifstream in(*options.script);
        if (!in) {
            std::cerr << "cannot read input script " << *options.script << '\n';
            return 2;
        }
        std::ostringstream text;
        text << in.rdbuf();
        std::string error;
        auto events = engine::ParseInputScript(text.str(), error);
        if (!events) {
            std::cerr << *options.script << ": " << error << '\n';
            return 2;
        }
        run.script = std::move(*events);
    }

    std::optional<game::ReplayPlayer> replay;
    if (options.replay) {
        auto loaded = game::LoadReplay(*options.replay, std::cerr);
        if (!loaded) return 2;
        run.fps = 1.0 / loaded->step;  // the step it was recorded at
        replay.emplace(std::move(*loaded));
    }

    game::RunOptions runOptions = RunOptionsOf(options, assets, dataDir);
    runOptions.maxDeltaTime = std::max(0.1, 1.0 / run.fps);
    engine::HeadlessHost host;
    game::GameRuntime game(runOptions, host);
    engine::Engine& engine = game.Engine();
    host.log = &engine.GetLog();

    const bool booted = replay ? replay->Start(engine) : engine.Boot(options.screen.value_or(game::kFirstScreen));
    if (!booted) return 1;
    engine::HeadlessRunner runner(engine, std::move(run));
    if (replay) runner.BeforeEachFrame([&replay](engine::Engine& e, double) { replay->BeforeFrame(e); });
    std::optional<game::SimulatedPlayer> bot = SimulatedPlayerOf(options);
    if (bot) {
        runner.BeforeEachFrame([&bot](engine::Engine& e, double) { bot->BeforeFrame(e); });
    }
    // Each frame's battle, as it stands before the frame runs, and once more at the end.
    game::BattleStateFold states;
    if (options.stateHash)
        runner.BeforeEachFrame([&states](engine::Engine& e, double) { states.Add(e.CurrentScreen()); });
    const int result = runner.Run();
    if (options.stateHash) {
        states.Add(engine.CurrentScreen());
        std::printf("state hash: %016llx over %ld battle frames\n", static_cast<unsigned long long>(states.Value()),
                    states.Frames());
        std::fflush(stdout);
    }
    // Headless frames outrun the network: answers still on their way land (and run) before the end.
    game.Http().Drain(std::chrono::seconds(5));
    // Drawn once, at the end: the headless frames themselves never draw.
    // (`ropeguard` hands a run with a screenshot to `ropeguard-window`, which can draw.)
#ifdef ROPEGUARD_WINDOW
    if (options.screenshot && !engine::sdl::WriteOffscreenScreenshot(engine, *options.screenshot)) return 1;
#endif
    return result;
}

}  // namespace app
