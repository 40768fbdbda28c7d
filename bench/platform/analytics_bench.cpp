// analytics_bench.cpp: what logging one analytics event costs the frame (goal: under 20 us), beside
// the baseline of appending the same line to the file on the frame's own path.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "goal_reporter.h"
#include "platform/analytics.h"
#include "support/temp_folder.h"

namespace {

void AnalyticsEventOnTheFrame(benchmark::State& state)
{
    rgtest::TempFolder folder("ropeguard-bench-analytics-");
    platform::LocalAnalytics analytics(folder / "analytics.jsonl");
    for (auto _ : state) {
        analytics.LogEvent("levelStarted", {{"username", "Anonymous"}, {"levelNumber", "12"}});
        // Keep the queue from filling so each event is really written, off the timed path.
        state.PauseTiming();
        analytics.Flush();
        state.ResumeTiming();
    }
    if (analytics.Dropped() != 0) state.SkipWithError("events were dropped");
    state.counters["goal_us"] = 20;
}
BENCHMARK(AnalyticsEventOnTheFrame)->Unit(benchmark::kMicrosecond);

// Baseline: the same line appended by the caller, as a synchronous logger would.
void AppendOnTheFrame(benchmark::State& state)
{
    rgtest::TempFolder folder("ropeguard-bench-analytics-");
    const std::string path = (folder / "analytics.jsonl").string();
    const std::string line =
        R"({"event":"levelStarted","parameters":{"username":"Anonymous","levelNumber":"12"},"time":"2026-12-23T13:45:07.123Z"})"
        "\n";
    for (auto _ : state) {
        std::FILE* out = std::fopen(path.c_str(), "ab");
        if (!out) {
            state.SkipWithError("cannot open");
            break;
        }
        std::fwrite(line.data(), 1, line.size(), out);
        std::fclose(out);
    }
}
BENCHMARK(AppendOnTheFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunWithGoals(argc, argv); }
