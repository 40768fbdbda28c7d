// survival_bench.cpp: how fast a survival run simulates at full intensity, and the cost of its
// busiest frame (four ninjas attacking, the power-up out, the samurai swinging). The speed's figure
// is the whole `ropeguard --headless` run a player starts, start-up included, its log read through a
// pipe; the in-process runs beside it are its baseline (the simulation alone).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "battle/game_script.h"
#include "battle/ninja_script.h"
#include "engine/clip.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/screen.h"
#include "engine/skeleton.h"
#include "game/object_names.h"
#include "survival_run.h"
#include "whole_process.h"
#include "whole_run.h"

namespace {

constexpr double kWholeRunGoal = 50000;   // game seconds per wall-clock second, start-up included
constexpr double kBusiestFrameGoal = 20;  // microseconds

// The figures of the last run of each benchmark, printed beside their goals at the end.
struct Figures {
    double speed = 0;
    double busiestFrame = 0;
};

/// Wall-clock seconds of one whole `ropeguard --headless --bot 150 --seconds S` run, from the spawn to
/// the end of its output read through a pipe (as `| cat` does); negative when it did not run.
double WholeRun(int seconds)
{
    const auto data = std::filesystem::temp_directory_path() / ("ropeguard-survival-bench-" + std::to_string(getpid()));
    std::filesystem::remove_all(data);
    const double wall =
        bench::WholeRun({ROPEGUARD_BINARY, "--headless", "--data-dir", data.string(), "--seed", "7", "--screen",
                         "SampleScene", "--bot", "150", "--seconds", std::to_string(seconds)});
    std::filesystem::remove_all(data);
    return wall;
}
Figures& Measured()
{
    static Figures figures;
    return figures;
}

// A simulated player fast enough that the run never ends, playing deep into the last wave.
void SurvivalAtFullIntensity(benchmark::State& state)
{
    double best = 0;  // the machine's own pace: other work on it only ever slows a run down
    for (auto _ : state) {
        state.PauseTiming();
        bench::SurvivalRun run(1, 150);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < 60 * 600; ++frame) run.Frame();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = std::max(best, run.GameSeconds() / wall);
        if (run.Ended()) state.SkipWithError("the run ended: the player was not fast enough");
    }
    state.counters["times_real_time"] = best;
    Measured().speed = best;
}
BENCHMARK(SurvivalAtFullIntensity)->Unit(benchmark::kMillisecond)->Iterations(5);

void KeepBusy(engine::Screen& screen)
{
    for (const char* name : game::objects::kNinjasInSpawnOrder)
        if (auto* ninja = screen.Find(name)->Get<game::NinjaScript>(); !ninja->IsNinjaMoving)
            ninja->MoveNinja(game::NinjaType::Normal);
    if (auto* helper = screen.Find(game::objects::kHelper)->Get<engine::ClipPlayer>(); !helper->IsPlaying())
        helper->Play();
    auto* samurai = screen.Find(game::objects::kSamurai)->Get<engine::Skeleton>();
    if (samurai->CurrentAnimation() != "NormalAttack") samurai->SetAnimation(0, "NormalAttack", false);
}

void BusiestBattleFrame(benchmark::State& state)
{
    bench::SurvivalRun run(1, 150);
    while (run.Game() && run.Game()->Score < 100) run.Frame();  // deep into the last wave
    if (!run.Game()) {
        state.SkipWithError("the run ended before the last wave");
        return;
    }
    run.Game()->HitsLeft = 1 << 30;  // strikes land here, but the run must go on
    engine::Screen& screen = *run.Engine().CurrentScreen();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        KeepBusy(screen);
        run.Engine().Frame(1.0 / 60);
    }
    const double micros = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
                          static_cast<double>(state.iterations());
    state.counters["us_per_frame"] = micros;
    Measured().busiestFrame = micros;
}
BENCHMARK(BusiestBattleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    // A smoke run: one short whole run and no in-process runs, to show the benchmark still runs.
    const bool smoke = bench::SmokeRun();
    if (!smoke) {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    const int seconds = smoke ? 60 : 600;
    std::vector<double> walls;
    for (int i = 0; i < (smoke ? 1 : 7); ++i) walls.push_back(WholeRun(seconds));
    std::sort(walls.begin(), walls.end());
    if (walls.front() < 0) {
        std::printf("FAILED: `%s --headless` did not run to its end\n", ROPEGUARD_BINARY);
        return 1;
    }
    const double whole = seconds / walls[walls.size() / 2];
    const Figures& f = Measured();
    std::printf(
        "whole %d-s headless run through a pipe, start-up included (--bot 150): %.0f times faster than real time, "
        "median of %zu (goal: at least %.0f): %s; baseline, the simulation alone in this process (best of 5): %.0fx\n",
        seconds, whole, walls.size(), kWholeRunGoal, whole >= kWholeRunGoal ? "met" : "MISSED", f.speed);
    if (!smoke)
        std::printf("busiest battle frame: %.2f us (goal: under %.0f us): %s\n", f.busiestFrame, kBusiestFrameGoal,
                    f.busiestFrame < kBusiestFrameGoal ? "met" : "MISSED");
    bench::PrintWholeProcess("this benchmark run");
    return 0;
}
