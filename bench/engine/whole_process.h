// whole_process.h: what a benchmark's whole process cost, start-up (the loader, the libraries' own
// set-up) included, so a figure measured inside the process is never read without it; and the smoke
// run, in which ./test runs every benchmark once, briefly, to catch one that no longer runs.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace bench {

/// True under ROPEGUARD_BENCH_SMOKE=1 (ctest's bench-smoke label): one short pass, a missed goal
/// reported but not failed (the dev build is not the release build the goals are for).
inline bool SmokeRun()
{
    const char* smoke = std::getenv("ROPEGUARD_BENCH_SMOKE");
    return smoke && *smoke && std::string(smoke) != "0";
}

/// The command line, with a smoke run's short pass in front (what the caller gives still wins).
inline std::vector<char*> WithSmokeArguments(int argc, char** argv)
{
    static char shortPass[] = "--benchmark_min_time=0.001";
    std::vector<char*> args(argv, argv + argc);
    if (SmokeRun()) args.insert(args.begin() + 1, shortPass);
    args.push_back(nullptr);
    return args;
}

/// Seconds of CPU this process has used so far, every thread, user and system, from its exec on.
inline double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

/// Wall-clock seconds since the kernel started this process (10 ms steps); negative when unknown.
inline double ProcessWallSeconds()
{
    std::ifstream stat("/proc/self/stat"), uptime("/proc/uptime");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto end = text.rfind(')');  // the command name may hold spaces
    double now = 0;
    if (end == std::string::npos || !(uptime >> now)) return -1;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    for (int i = 3; i < 22 && fields >> field; ++i) {
    }  // field 22 is the start, in clock ticks since boot
    unsigned long long startTicks = 0;
    if (!(fields >> startTicks)) return -1;
    return now - static_cast<double>(startTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

/// One line: the whole process so far, start-up included.
inline void PrintWholeProcess(const char* what)
{
    std::printf("whole process (start-up included) of %s: %.3f s wall, %.3f s CPU\n", what, ProcessWallSeconds(),
                ProcessCpuSeconds());
    std::fflush(stdout);
}

}  // namespace bench
