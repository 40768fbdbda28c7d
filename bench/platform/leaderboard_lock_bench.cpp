// leaderboard_lock_bench.cpp: what a score report costs the frames that carry it while another process
// holds the write lock on the leaderboard file (goal: under 1000 us for the two frames), beside the
// same report with the file free. The reports made under the lock must all land once it is released.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>

#include "goal_reporter.h"
#include "support/screen_harness.h"

namespace {

constexpr const char* kBoard = "ropeguard_survival_best";

void Report(benchmark::State& state, bool locked)
{
    rgtest::ScreenHarness screens;
    platform::LocalGamesService& games = screens.Runtime().Games();
    games.Authenticate({});
    screens.StepFor(0.6);
    sqlite3* other = nullptr;
    sqlite3_open((screens.DataFolder() / "games_service.db").c_str(), &other);
    if (locked) sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    std::int64_t asked = 0, answered = 0, recorded = 0;
    for (auto _ : state) {
        games.ReportScore(++asked, kBoard, [&](bool success) {
            ++answered;
            recorded += success;
        });
        screens.Step(2);  // the report is taken up on the frame after the call
    }
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    games.FlushLeaderboard(std::chrono::seconds(60));  // the reports still queued land now
    screens.Step(1);
    state.counters["asked"] = static_cast<double>(asked);
    state.counters["recorded"] = static_cast<double>(recorded);  // after the lock's release
    if (locked) state.counters["goal_us"] = 1000;
}

void ScoreReportWhileTheFileIsLocked(benchmark::State& state) { Report(state, true); }
// A thousand reports under the lock: each is queued, and each must land after the release.
BENCHMARK(ScoreReportWhileTheFileIsLocked)->Unit(benchmark::kMicrosecond)->Iterations(1000);

void ScoreReportWhileTheFileIsLocked_Baseline(benchmark::State& state) { Report(state, false); }
BENCHMARK(ScoreReportWhileTheFileIsLocked_Baseline)->Unit(benchmark::kMicrosecond)->Iterations(1000);

}  // namespace

int main(int argc, char** argv) { return bench::RunWithGoals(argc, argv); }
