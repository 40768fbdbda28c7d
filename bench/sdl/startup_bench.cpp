// startup_bench.cpp: process start to the first presented frame of the first screen, for `ropeguard`
// and, in the same run, a bare SDL window program of the same size, 1920 x 1080 (goal for the game: at
// most 1.1 times the bare window, by the median of paired starts). Needs a display; startup.sh gives it
// one with Xvfb. Starts are a moment apart, as a player's are: see `kSettle`.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
// The pause before each start. A program that exits right after its first present (the bare window)
// leaves the X server busy for a while after it has gone (Xvfb: 16 ms of its CPU in the 0.3 s after
// each bare window, none after the game, which runs on after its present), and a start in that time
// waits on its first round trips: the game started at once after a bare window took 290 ms against
// 242 ms after this pause, and as every game start followed a bare window, the ratio counted it.
// A player's start does not come a few milliseconds after another window's exit.
constexpr std::chrono::milliseconds kSettle{300};

/// Milliseconds from spawning `argv` to its line `kSignal` on standard output; negative on failure.
double TimeToFirstFrame(const std::vector<std::string>& argv)
{
    if (!bench::SmokeRun()) std::this_thread::sleep_for(kSettle);
    int out[2];
    if (pipe(out) != 0) return -1;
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
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return -1;
    }
    std::string seen;
    double ms = -1;
    for (;;) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 10000) <= 0) break;  // ten seconds: it hangs
        char buffer[4096];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        seen.append(buffer, static_cast<std::size_t>(n));
        if (seen.find(kSignal) != std::string::npos) {
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            break;
        }
    }
    close(out[0]);
    if (ms < 0) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    return ms;
}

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

}  // namespace

int main(int argc, char** argv)
{
    const std::string game = argc > 1 ? argv[1] : ROPEGUARD_BINARY;
    const std::string bare = argc > 2 ? argv[2] : BARE_WINDOW_BINARY;
    // A smoke run (one pair) may use SDL's offscreen driver instead of a display.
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
    const std::vector<std::string> gameArgs{game, "--data-dir", data, "--seconds", "0"};
    const std::vector<std::string> bareArgs{bare, kWidth, kHeight};
    // A first start of each makes the data folder and warms the file cache; it is not counted.
    const double firstStart = TimeToFirstFrame(gameArgs);
    TimeToFirstFrame(bareArgs);
    std::vector<double> gameTimes, bareTimes, ratios;
    for (int i = 0; i < runs; ++i) {
        const double g = TimeToFirstFrame(gameArgs);
        const double b = TimeToFirstFrame(bareArgs);
        if (g < 0 || b < 0) {
            std::fprintf(stderr, "startup_bench: a run did not present a frame (game %.0f, bare %.0f)\n", g, b);
            return 2;
        }
        gameTimes.push_back(g);
        bareTimes.push_back(b);
        ratios.push_back(g / b);  // a pair starts moments apart, so both see the same load
    }
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    const Figures g = Summarise(gameTimes), b = Summarise(bareTimes);
    const double ratio = Summarise(ratios).median;
    std::printf("bare SDL window (%s x %s): median %.1f ms, best %.1f ms over %d starts, each %lld ms after the last\n",
                kWidth, kHeight, b.median, b.best, runs, static_cast<long long>(kSettle.count()));
    std::printf("ropeguard, very first start (fresh data folder): %.1f ms\n", firstStart);
    std::printf("ropeguard: median %.1f ms, best %.1f ms over %d starts (%.1f ms more than the bare window)\n",
                g.median, g.best, runs, g.median - b.median);
    std::printf(
        "process start to the first presented frame: %.2fx the bare window, median of %d pairs "
        "(goal: at most %.1fx) %s\n",
        ratio, runs, kGoalRatio, ratio <= kGoalRatio ? "met" : "MISSED");
    return ratio <= kGoalRatio || smoke ? 0 : 1;
}
