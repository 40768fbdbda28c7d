// goal_reporter.h: a console reporter that ends the run with one line per benchmark giving its
// figure beside its goal. A benchmark states its goal in microseconds as the counter "goal_us".
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace bench {

class GoalReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto goal = run.counters.find("goal_us");
            if (goal == run.counters.end() || run.run_type != Run::RT_Iteration) continue;
            const double micros = run.GetAdjustedRealTime() * Scale(run.time_unit);
            figures.push_back({run.benchmark_name(), micros, goal->second.value});
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const Figure& f : figures)
            std::printf("%s: %.2f us (goal: under %.0f us) %s\n", f.name.c_str(), f.micros, f.goal,
                        f.micros < f.goal ? "met" : "MISSED");
        std::fflush(stdout);
    }

    /// True when every benchmark met its goal.
    bool AllMet() const
    {
        for (const Figure& f : figures)
            if (f.micros >= f.goal) return false;
        return true;
    }

private:
    static double Scale(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kNanosecond: return 1e-3;
        case benchmark::kMicrosecond: return 1;
        case benchmark::kMillisecond: return 1e3;
        case benchmark::kSecond: return 1e6;
        }
        return 1;
    }

    struct Figure {
        std::string name;
        double micros;
        double goal;
    };
    std::vector<Figure> figures;
};

/// The benchmark main: runs what the command line selects, then prints each figure beside its goal.
inline int RunWithGoals(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.AllMet() ? 0 : 1;
}

}  // namespace bench
