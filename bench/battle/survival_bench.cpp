// survival_bench.cpp: how fast a survival run simulates at full intensity, and the cost of its
// busiest frame (four ninjas attacking, the power-up out, the samurai swinging).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "battle/battle_objects.h"
#include "battle/game_script.h"
#include "battle/ninja_script.h"
#include "engine/clip.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/screen.h"
#include "engine/skeleton.h"
#include "survival_run.h"

namespace {

constexpr double kSpeedGoal = 10000;      // game seconds simulated per wall-clock second
constexpr double kBusiestFrameGoal = 20;  // microseconds

// A simulated player fast enough that the run never ends, playing deep into the last wave.
void SurvivalAtFullIntensity(benchmark::State& state)
{
    double gameSeconds = 0, wallSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench::SurvivalRun run(1, 150);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < 60 * 600; ++frame) run.Frame();
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        gameSeconds += run.GameSeconds();
        if (run.Ended()) state.SkipWithError("the run ended: the player was not fast enough");
    }
    const double speed = gameSeconds / wallSeconds;
    state.counters["times_real_time"] = speed;
    std::printf("survival at full intensity: %.0f times faster than real time (goal: at least %.0f)\n", speed, kSpeedGoal);
}
BENCHMARK(SurvivalAtFullIntensity)->Unit(benchmark::kMillisecond)->Iterations(3);

void KeepBusy(engine::Screen& screen)
{
    for (const char* name : game::objects::kNinjasInSpawnOrder)
        if (auto* ninja = screen.Find(name)->Get<game::NinjaScript>(); !ninja->IsNinjaMoving)
            ninja->MoveNinja(game::NinjaType::Normal);
    if (auto* helper = screen.Find(game::objects::kHelper)->Get<engine::ClipPlayer>(); !helper->IsPlaying()) helper->Play();
    auto* samurai = screen.Find(game::objects::kSamurai)->Get<engine::Skeleton>();
    if (samurai->CurrentAnimation() != "NormalAttack") samurai->SetAnimation(0, "NormalAttack", false);
}

void BusiestBattleFrame(benchmark::State& state)
{
    bench::SurvivalRun run(1, 150);
    while (run.Game() && run.Game()->Score < 100) run.Frame();  // deep into the last wave
    engine::Screen& screen = *run.Engine().CurrentScreen();
    for (auto _ : state) {
        KeepBusy(screen);
        run.Engine().Frame(1.0 / 60);
    }
    const double micros = state.iterations() ? 0 : 0;
    (void)micros;
    state.counters["us_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BusiestBattleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("busiest battle frame goal: under %.0f us (the BusiestBattleFrame time above)\n", kBusiestFrameGoal);
    return 0;
}
