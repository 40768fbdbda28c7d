// render_bench.cpp: frames per second of the renderer drawing the demo screen into a 1920 x 1080
// offscreen canvas with SDL's software renderer, the slowest renderer the game can meet
// (goal: at least 120 frames a second), beside its baseline from the same run: the same canvas
// cleared and flushed with nothing drawn, the most frames a second that renderer can give.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "demo/demo_script.h"
#include "engine/behaviour.h"
#include "engine/engine.h"
#include "engine/headless/headless_host.h"
#include "engine/sdl/renderer.h"
#include "engine/sdl/screenshot.h"
#include "runtime/game_runtime.h"
#include "whole_process.h"

namespace {

constexpr double kGoalFps = 120;

// Each iteration is one whole game frame, update and drawing together, so the rate includes the
// engine's work as well as the renderer's.
void DemoScreenSoftware1920x1080(benchmark::State& state)
{
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "ropeguard-render-bench";
    game::RunOptions run;
    run.assets = ROPEGUARD_DEMO_ASSETS;
    run.dataDir = data;
    run.echoLog = false;
    engine::HeadlessHost host;
    game::GameRuntime game(run, host);
    game::RegisterDemo(game.Registry());
    engine::Engine& engine = game.Engine();
    engine::sdl::OffscreenCanvas canvas;
    // The canvas is tested first, so without one the demo is never booted. Returning here leaves
    // the "fps" counter unset, which keeps the skipped run out of the reporter's figures.
    if (!canvas.Ok() || !engine.Boot("Demo")) {
        state.SkipWithError("no offscreen canvas or no demo screen");
        return;
    }
    engine::sdl::ScreenRenderer renderer(canvas.Renderer(), engine.GetResources());
    const auto draw = [&renderer](const engine::Screen& screen) { renderer.Draw(screen); };
    for (auto _ : state) {
        renderer.BeginFrame();
        // The step is constant however long the frame took: at 240 frames a second, the engine is
        // handed four seconds of steps per real second.
        engine.Frame(1.0 / 60, draw);
        renderer.EndFrame();
        SDL_RenderFlush(&canvas.Renderer());  // the software renderer draws here
    }
    // `kIsRate` divides the iteration count by the elapsed time, which `UseRealTime` makes wall
    // time: 600 iterations in 4 s give 150.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}
BENCHMARK(DemoScreenSoftware1920x1080)->Unit(benchmark::kMillisecond)->UseRealTime();

// The name must stay that of the measured benchmark plus "_Baseline", because the reporter pairs
// the two by it.
void DemoScreenSoftware1920x1080_Baseline(benchmark::State& state)
{
    engine::sdl::OffscreenCanvas canvas;
    if (!canvas.Ok()) {
        state.SkipWithError("no offscreen canvas");
        return;
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(&canvas.Renderer(), 0, 0, 0, 255);
        SDL_RenderClear(&canvas.Renderer());
        SDL_RenderFlush(&canvas.Renderer());
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(DemoScreenSoftware1920x1080_Baseline)->Unit(benchmark::kMillisecond)->UseRealTime();

// Gathers the rates while the library reports runs and judges them only at the end, since a
// baseline is reported after the benchmark it belongs to.
class FpsReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // Only plain iteration runs count; aggregates such as the mean of repetitions are passed
        // over.
        for (const Run& run : runs)
            if (const auto fps = run.counters.find("fps");
                fps != run.counters.end() && run.run_type == Run::RT_Iteration) {
                std::string name = run.benchmark_name();
                // `UseRealTime` appends "/real_time" to the name. It has to go before the suffix
                // test: "X_Baseline/real_time" does not end with "_Baseline".
                if (const auto suffix = name.find("/real_time"); suffix != std::string::npos) name.erase(suffix);
                if (name.ends_with("_Baseline"))
                    baselines[name] = fps->second.value;
                else
                    figures.push_back({name, fps->second.value});
            }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto& [name, fps] : figures) {
            // The verdict uses the unrounded rate, so 119.7 prints as 120 and is still MISSED.
            std::printf("%s: %.0f frames a second (goal: at least %.0f) %s", name.c_str(), fps, kGoalFps,
                        fps >= kGoalFps ? "met" : "MISSED");
            if (const auto baseline = baselines.find(name + "_Baseline"); baseline != baselines.end())
                std::printf("; baseline (the canvas cleared, nothing drawn): %.0f frames a second\n", baseline->second);
            else
                std::printf("; no baseline in this run\n");
        }
        bench::PrintWholeProcess("this benchmark run");
    }
    // With no figures this is false, so a skipped or filtered-out benchmark does not pass as a met
    // goal.
    bool AllMet() const
    {
        for (const auto& figure : figures)
            if (figure.second < kGoalFps) return false;
        return !figures.empty();
    }
    bool AllRan() const { return !figures.empty(); }

private:
    std::vector<std::pair<std::string, double>> figures;
    std::map<std::string, double> baselines;
};

}  // namespace

int main(int argc, char** argv)
{
    std::vector<char*> args = bench::WithSmokeArguments(argc, argv);
    int count = static_cast<int>(args.size()) - 1;
    // `Initialize` removes the flags it knows and lowers `count`, so whatever remains is
    // unrecognised and ends the program with 2.
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;
    FpsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // A smoke run needs only a figure, whatever its rate; a full run needs every figure at the
    // goal.
    return (bench::SmokeRun() ? reporter.AllRan() : reporter.AllMet()) ? 0 : 1;
}
