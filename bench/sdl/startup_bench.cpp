// startup_bench.cpp: process start to the first presented frame of the first screen, for `ropeguard`
// and, in the same run, a bare SDL window program of the same size, 1920 x 1080, on the renderer the
// game's window took (goal for the game: at most 1.1 times the bare window, by the median of paired
// starts), on the machine as it is, beside 8 busy processes and on two cores. Needs a display;
// startup.sh gives it one with Xvfb. Starts are a moment apart, as a player's are: see `kSettle`.
// Usage: startup_bench [ROPEGUARD BARE_WINDOW [OTHER_ROPEGUARD]]; another build's game is measured
// in the same pairs, in alternating order, as the "before" of a change.
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "whole_process.h"

extern char** environ;

namespace {

constexpr double kGoalRatio = 1.1;
constexpr int kRuns = 15;
constexpr const char* kWidth = "1920";
constexpr const char* kHeight = "1080";
constexpr const char* kSignal = "First frame presented";
constexpr const char* kRendererLine = "Window renderer: ";
// The pause before each start. A program that exits right after its first present (the bare window)
// leaves the X server busy for a while after it has gone (Xvfb: 16 ms of its CPU in the 0.3 s after
// each bare window, none after the game, which runs on after its present), and a start in that time
// waits on its first round trips: the game started at once after a bare window took 290 ms against
// 242 ms after this pause, and as every game start followed a bare window, the ratio counted it.
// A player's start does not come a few milliseconds after another window's exit.
constexpr std::chrono::milliseconds kSettle{300};

/// The machines a start is measured on: as it is, with 8 processes spinning beside it at the same
/// priority as the starts, and with the starts held to two cores (CPUs 0 and 1).
struct Load {
    const char* name;
    int busyProcesses = 0;
    bool twoCores = false;
};
constexpr Load kLoads[] = {
    {"the machine as it is", 0, false},
    {"beside 8 busy processes (nice 0, every core)", 8, false},
    {"on two cores (CPUs 0 and 1, as taskset -c 0,1)", 0, true},
};

struct Start {
    double ms = -1;  // negative on failure
    std::string output;
};

/// Milliseconds from spawning `argv` (with `environment`) to its line `kSignal` on standard output.
Start TimeToFirstFrame(const std::vector<std::string>& argv, char* const* environment)
{
    if (!bench::SmokeRun()) std::this_thread::sleep_for(kSettle);
    Start result;
    int out[2];
    if (pipe(out) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environment);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return result;
    }
    for (;;) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 10000) <= 0) break;  // ten seconds: it hangs
        char buffer[4096];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        result.output.append(buffer, static_cast<std::size_t>(n));
        if (result.output.find(kSignal) != std::string::npos) {
            result.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            break;
        }
    }
    close(out[0]);
    if (result.ms < 0) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    return result;
}

/// The renderer the game's window logged ("Window renderer: opengles2, vsync on"), if it did.
std::optional<std::string> RendererOf(const std::string& output)
{
    const std::size_t at = output.find(kRendererLine);
    if (at == std::string::npos) return std::nullopt;
    const std::size_t from = at + std::strlen(kRendererLine);
    return output.substr(from, output.find_first_of(",\n", from) - from);
}

/// This process's environment with SDL_RENDER_DRIVER set to `renderer`: the bare window then opens
/// the game's renderer rather than SDL's first choice (which, on desktop GL, compiles every shader).
class Environment {
public:
    explicit Environment(const std::optional<std::string>& renderer)
    {
        for (char** e = environ; *e; ++e)
            if (!renderer || std::strncmp(*e, "SDL_RENDER_DRIVER=", 18) != 0) texts.emplace_back(*e);
        if (renderer) texts.push_back("SDL_RENDER_DRIVER=" + *renderer);
        for (std::string& text : texts) pointers.push_back(text.data());
        pointers.push_back(nullptr);
    }
    char* const* Get() const { return pointers.data(); }

private:
    std::vector<std::string> texts;
    std::vector<char*> pointers;
};

/// Processes that spin on every core they are given, until this is destroyed.
class BusyProcesses {
public:
    explicit BusyProcesses(int count)
    {
        for (int i = 0; i < count; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                volatile unsigned long spins = 0;
                for (;;) spins = spins + 1;
            }
            if (pid > 0) pids.push_back(pid);
        }
    }
    BusyProcesses(const BusyProcesses&) = delete;
    BusyProcesses& operator=(const BusyProcesses&) = delete;
    ~BusyProcesses()
    {
        for (const pid_t pid : pids) kill(pid, SIGKILL);
        for (const pid_t pid : pids) waitpid(pid, nullptr, 0);
    }

private:
    std::vector<pid_t> pids;
};

/// With `hold`, holds this process, and so every start it spawns, to CPUs 0 and 1 until destroyed;
/// `Ok` is false (and nothing is held) when this process may not run on both.
class TwoCores {
public:
    explicit TwoCores(bool hold)
    {
        if (!hold || sched_getaffinity(0, sizeof before, &before) != 0 || !CPU_ISSET(0, &before) ||
            !CPU_ISSET(1, &before))
            return;
        cpu_set_t two;
        CPU_ZERO(&two);
        CPU_SET(0, &two);
        CPU_SET(1, &two);
        ok = sched_setaffinity(0, sizeof two, &two) == 0;
    }
    TwoCores(const TwoCores&) = delete;
    TwoCores& operator=(const TwoCores&) = delete;
    ~TwoCores()
    {
        if (ok) sched_setaffinity(0, sizeof before, &before);
    }
    bool Ok() const { return ok; }

private:
    cpu_set_t before{};
    bool ok = false;
};

struct Figures {
    double median = 0;
    double best = 0;
};

Figures Summarise(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front()};
}

/// The game's window opens at the kept size, as the bare window does.
bool KeepWindowSize(const std::string& dataDir)
{
    std::FILE* file = std::fopen((dataDir + "/window.json").c_str(), "w");
    if (!file) return false;
    std::fprintf(file, "{\"width\":%s,\"height\":%s}\n", kWidth, kHeight);
    return std::fclose(file) == 0;
}

std::string LoadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one;
    file >> one;
    return one.empty() ? "unknown" : one;
}

/// One game's starts, each paired with the bare window's start right after it.
struct Series {
    std::string name;
    std::vector<std::string> args;
    std::vector<double> game, bare, ratios;
};

/// `runs` rounds of paired starts of each series; with two, their order alternates round by round.
bool Measure(std::vector<Series>& series, const std::vector<std::string>& bareArgs, const Environment& bareEnvironment,
             int runs)
{
    for (int i = 0; i < runs; ++i)
        for (std::size_t k = 0; k < series.size(); ++k) {
            Series& one = series[(k + static_cast<std::size_t>(i)) % series.size()];
            const double g = TimeToFirstFrame(one.args, environ).ms;
            const double b = TimeToFirstFrame(bareArgs, bareEnvironment.Get()).ms;
            if (g < 0 || b < 0) {
                std::fprintf(stderr, "startup_bench: a run did not present a frame (%s %.0f, bare %.0f)\n",
                             one.name.c_str(), g, b);
                return false;
            }
            one.game.push_back(g);
            one.bare.push_back(b);
            one.ratios.push_back(g / b);  // a pair starts moments apart, so both see the same load
        }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string game = argc > 1 ? argv[1] : ROPEGUARD_BINARY;
    const std::string bare = argc > 2 ? argv[2] : BARE_WINDOW_BINARY;
    const std::string other = argc > 3 ? argv[3] : "";
    // A smoke run (one pair, the machine as it is) may use SDL's offscreen driver instead of a display.
    const bool smoke = bench::SmokeRun();
    const int runs = smoke ? 1 : kRuns;
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !(smoke && std::getenv("SDL_VIDEODRIVER"))) {
        std::fprintf(stderr, "startup_bench needs a display: run bench/sdl/startup.sh (it starts Xvfb)\n");
        return 2;
    }
    char pattern[] = "/tmp/ropeguard-startup-XXXXXX";
    if (!mkdtemp(pattern)) return 2;
    const std::string data = pattern;
    if (!KeepWindowSize(data)) return 2;
    std::vector<Series> series{{"ropeguard", {game, "--data-dir", data, "--seconds", "0"}, {}, {}, {}}};
    if (!other.empty())
        series.push_back({"other ropeguard", {other, "--data-dir", data, "--seconds", "0"}, {}, {}, {}});
    const std::vector<std::string> bareArgs{bare, kWidth, kHeight};
    // A first start of each makes the data folder, warms the file cache and Mesa's shader cache, and
    // names the renderer the game's window took; it is not counted.
    const Start first = TimeToFirstFrame(series.front().args, environ);
    for (std::size_t k = 1; k < series.size(); ++k) TimeToFirstFrame(series[k].args, environ);
    const std::optional<std::string> renderer = RendererOf(first.output);
    const Environment bareEnvironment(renderer);
    TimeToFirstFrame(bareArgs, bareEnvironment.Get());
    std::printf(
        "ropeguard, very first start (fresh data folder): %.1f ms; the bare window opens the game's "
        "renderer (%s); each start %lld ms after the last, %d pairs a load\n",
        first.ms, renderer ? renderer->c_str() : "not logged: SDL's first choice",
        static_cast<long long>(kSettle.count()), runs);
    bool met = true;
    for (const Load& load : kLoads) {
        if (smoke && (load.busyProcesses > 0 || load.twoCores)) continue;
        const std::string average = LoadAverage();
        const TwoCores cores(load.twoCores);
        if (load.twoCores && !cores.Ok()) {
            std::printf("%s: not measured (this process may not run on CPUs 0 and 1)\n", load.name);
            continue;
        }
        for (Series& one : series) {
            one.game.clear();
            one.bare.clear();
            one.ratios.clear();
        }
        const BusyProcesses busy(load.busyProcesses);
        if (!Measure(series, bareArgs, bareEnvironment, runs)) return 2;
        std::printf("%s, load average %s before it:\n", load.name, average.c_str());
        for (const Series& one : series) {
            const Figures g = Summarise(one.game), b = Summarise(one.bare);
            const double ratio = Summarise(one.ratios).median;
            std::printf(
                "  %s: median %.1f ms, best %.1f ms; bare SDL window (%s x %s) beside it: median %.1f ms, "
                "best %.1f ms\n",
                one.name.c_str(), g.median, g.best, kWidth, kHeight, b.median, b.best);
            std::printf(
                "  %s: process start to the first presented frame %.2fx the bare window, median of %d "
                "pairs (goal: at most %.1fx) %s\n",
                one.name.c_str(), ratio, runs, kGoalRatio, ratio <= kGoalRatio ? "met" : "MISSED");
            if (&one == &series.front()) met = met && ratio <= kGoalRatio;
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return met || smoke ? 0 : 1;
}
