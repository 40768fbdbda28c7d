// headless_start_bench.cpp: the fixed cost of a headless run, its start and its end: a whole
// `ropeguard --headless --screen SampleScene --bot 150 --seconds 0` run through a pipe, with a fresh
// data folder each time (a first launch, as the acceptance runs make), beside its goal; its baseline is
// a process that does nothing (/bin/true) spawned the same way, in turns with it: the spawn's, the
// pipe's and the machine's own floor. `headless_start_bench PROGRAM` measures another build's.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "whole_process.h"
#include "whole_run.h"

namespace {

constexpr double kGoalMilliseconds = 3;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string program = argc > 1 ? argv[1] : ROPEGUARD_BINARY;  // another build, to compare
    const int turns = bench::SmokeRun() ? 3 : 21;
    const auto folder = std::filesystem::temp_directory_path() / ("ropeguard-start-bench-" + std::to_string(getpid()));
    std::vector<double> runs, floors;
    for (int i = 0; i < turns; ++i) {
        const auto data = folder / std::to_string(i);
        const auto run = [&] {
            runs.push_back(bench::WholeRun({program, "--headless", "--data-dir", data.string(), "--seed", "7",
                                            "--screen", "SampleScene", "--bot", "150", "--seconds", "0"}));
        };
        const auto nothing = [&] { floors.push_back(bench::WholeRun({"/bin/true"})); };
        if (i % 2) {  // in turns, so a busier moment of the machine weighs on both alike
            run();
            nothing();
        } else {
            nothing();
            run();
        }
    }
    std::filesystem::remove_all(folder);
    if (*std::min_element(runs.begin(), runs.end()) < 0) {
        std::printf("FAILED: `%s --headless --seconds 0` did not run to its end\n", program.c_str());
        return 1;
    }
    const double run = Median(runs) * 1e3;
    const double floor = Median(floors) * 1e3;
    std::printf(
        "whole 0-s headless run through a pipe (start and end, a fresh data folder each): %.2f ms, median of %d "
        "(goal: at most %.0f ms): %s; baseline, a process that does nothing spawned the same way: %.2f ms "
        "(the run less it: %.2f ms)\n",
        run, turns, kGoalMilliseconds, run <= kGoalMilliseconds ? "met" : "MISSED", floor, run - floor);
    bench::PrintWholeProcess("this benchmark run");
    return 0;
}
