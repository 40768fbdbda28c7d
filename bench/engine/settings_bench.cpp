// settings_bench.cpp: one durable settings write, committed before it returns (goal: under 50 us).
#include <benchmark/benchmark.h>

#include "engine/log.h"
#include "engine/settings.h"
#include "goal_reporter.h"
#include "support/temp_folder.h"

namespace {

void SettingsWrite(benchmark::State& state)
{
    rgtest::TempFolder folder("ropeguard-bench-settings-");
    engine::Log log({}, false);
    engine::Settings settings(folder / "settings.db", log);
    std::int32_t coins = 0;
    for (auto _ : state) settings.SetInt("Coins", ++coins);
    if (settings.GetInt("Coins") != coins) state.SkipWithError("the last write did not land");
    state.counters["goal_us"] = 50;
}
BENCHMARK(SettingsWrite)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunWithGoals(argc, argv); }
