// goal_reporter.h: a console reporter that ends the run with one line per benchmark giving its
// figure beside its goal and its baseline from the same run. A benchmark states its goal in
// microseconds as the counter "goal_us"; its baseline is the benchmark named "<name>_Baseline" (with the
// same arguments, if any). A benchmark that fails (SkipWithError) fails the run, and the run ends with
// the whole process's figure, start-up included.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "whole_process.h"

namespace bench {

class GoalReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            if (run.error_occurred) {
                failures.push_back(run.benchmark_name() + ": " + run.error_message);
                continue;
            }
            const double micros = run.GetAdjustedRealTime() * Scale(run.time_unit);
            times[run.benchmark_name()] = micros;
            const auto goal = run.counters.find("goal_us");
            if (goal != run.counters.end()) figures.push_back({run.benchmark_name(), micros, goal->second.value});
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const Figure& f : figures) {
            std::printf("%s: %.2f us (goal: under %.0f us) %s", f.name.c_str(), f.micros, f.goal,
                        f.micros < f.goal ? "met" : "MISSED");
            if (const auto baseline = times.find(BaselineOf(f.name)); baseline != times.end())
                std::printf("; baseline %s: %.2f us, %.2fx the baseline\n", baseline->first.c_str(), baseline->second,
                            f.micros / baseline->second);
            else
                std::printf("; no baseline in this run\n");
        }
        for (const std::string& failure : failures) std::printf("FAILED %s\n", failure.c_str());
        PrintWholeProcess("this benchmark run");
    }

    /// True when every benchmark ran (and, unless `onlyFailures`, met its goal).
    bool AllMet(bool onlyFailures = false) const
    {
        if (!failures.empty()) return false;
        if (onlyFailures) return true;
        for (const Figure& f : figures)
            if (f.micros >= f.goal) return false;
        return true;
    }

private:
    /// "<name>_Baseline", with the same arguments after the name ("Name/iterations:10").
    static std::string BaselineOf(const std::string& name)
    {
        const auto slash = name.find('/');
        return slash == std::string::npos ? name + "_Baseline"
                                          : name.substr(0, slash) + "_Baseline" + name.substr(slash);
    }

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
    std::map<std::string, double> times;  // every benchmark's time a run, in microseconds
    std::vector<std::string> failures;    // "name: why" of each benchmark that could not run
};

/// The benchmark main: runs what the command line selects, then prints each figure beside its goal.
/// 1 when a goal is missed (in a smoke run only when a benchmark fails), 2 on a bad command line.
inline int RunWithGoals(int argc, char** argv)
{
    std::vector<char*> args = WithSmokeArguments(argc, argv);
    int count = static_cast<int>(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.AllMet(SmokeRun()) ? 0 : 1;
}

}  // namespace bench
