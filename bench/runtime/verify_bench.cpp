// verify_bench.cpp: the time to verify the replay of a survival run of about 120 points, as the
// best-score service does it (a fresh offline game runtime, the whole battle played headless),
// beside its goal and beside the same verification on a verifier made for it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "battle/simulated_player.h"
#include "engine/engine.h"
#include "engine/goal_reporter.h"
#include "engine/headless/headless_host.h"
#include "engine/screen.h"
#include "runtime/game_runtime.h"
#include "runtime/replay_player.h"
#include "runtime/replay_verifier.h"

namespace {

constexpr double kGoalMs = 1;

std::filesystem::path Assets()
{
    if (const char* env = std::getenv("ROPEGUARD_ASSETS")) return env;
    return ROPEGUARD_ASSETS_DIR;
}

/// A survival run by the simulated player at 250 ms (about 110 points), recorded as a player's is.
const game::Replay& RecordedRun()
{
    static const game::Replay replay = [] {
        const auto folder = std::filesystem::temp_directory_path() / "ropeguard-verify-bench";
        std::filesystem::remove_all(folder);
        {
            game::RunOptions options;
            options.assets = Assets();
            options.dataDir = folder;
            options.echoLog = false;
            options.seed = 1;
            engine::HeadlessHost host;
            game::GameRuntime game(options, host);
            if (!game.Engine().Boot("SampleScene")) throw std::runtime_error("SampleScene does not load");
            game::SimulatedPlayer bot(0.25);
            for (int frame = 0; frame < 60 * 60 * 10 && game.Engine().CurrentScreen()->Name() == "SampleScene";
                 ++frame) {
                bot.BeforeFrame(game.Engine());
                game.Engine().Frame(1.0 / 60);
            }
        }
        std::string error;
        auto loaded = game::LoadReplay(folder / "replays" / "best-survival.json", error);
        std::filesystem::remove_all(folder);
        if (!loaded) throw std::runtime_error("no replay recorded: " + error);
        std::printf("recorded run: %d points over %ld frames, %zu inputs\n", loaded->score, loaded->frames,
                    loaded->input.size());
        return *loaded;
    }();
    return replay;
}

void VerifyARunOf120Points(benchmark::State& state)
{
    const game::Replay& replay = RecordedRun();
    engine::HeadlessHost host;
    game::ReplayVerifier verifier(Assets(), host);  // a service keeps one warm per worker
    for (auto _ : state) {
        const auto verdict = verifier.Play(replay, std::chrono::seconds(5));
        if (!verdict.score || *verdict.score != replay.score) state.SkipWithError("the replay did not reach its score");
    }
    state.counters["goal_us"] = kGoalMs * 1000;
}
BENCHMARK(VerifyARunOf120Points)->Unit(benchmark::kMillisecond);

// The baseline: a verification on a verifier made for it, as a one-off tool does.
void VerifyARunOf120Points_Baseline(benchmark::State& state)
{
    const game::Replay& replay = RecordedRun();
    for (auto _ : state) {
        engine::HeadlessHost host;
        game::ReplayVerifier verifier(Assets(), host);
        benchmark::DoNotOptimize(verifier.Play(replay, std::chrono::seconds(5)));
    }
}
BENCHMARK(VerifyARunOf120Points_Baseline)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunWithGoals(argc, argv); }
