// soak.cpp: the game played headless, unthrottled, for a given wall time: random taps and button
// presses all over the menus, the simulated player in battles, settings saved and replays written
// as the game does, the shared best asked of (and raised at) a service on loopback. Prints RSS,
// open files and frame time over the first and the last 30 s. Usage:
//   soak SECONDS DATA_FOLDER [BESTSCORE_URL]        (bench/reliability/soak.sh runs it with a service)
#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "battle/simulated_player.h"
#include "engine/headless/headless_host.h"
#include "engine/synthetic_input.h"
#include "runtime/game_runtime.h"

namespace {

using Clock = std::chrono::steady_clock;

long ResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

int OpenFiles()
{
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir)) ++count;
        closedir(dir);
    }
    return count - 3;  // ".", ".." and the listing's own descriptor
}

// Frame times in a histogram of 1 us buckets up to 20 ms, so that measuring costs no memory.
struct Window {
    std::vector<long> buckets = std::vector<long>(20001, 0);
    long frames = 0;
    double sum = 0, max = 0;
    long rssKb = 0;
    int files = 0;
    void Add(double micros)
    {
        ++buckets[static_cast<std::size_t>(std::clamp(micros, 0.0, 20000.0))];
        ++frames;
        sum += micros;
        max = std::max(max, micros);
    }
    double Quantile(double q) const
    {
        long seen = 0;
        for (std::size_t i = 0; i < buckets.size(); ++i)
            if ((seen += buckets[i]) >= static_cast<long>(q * static_cast<double>(frames)))
                return static_cast<double>(i);
        return max;
    }
    void Print(const char* name) const
    {
        std::printf("%s: RSS %ld kB, open files %d, frames %ld, frame time mean %.1f us, p99 %.0f us, max %.0f us\n",
                    name, rssKb, files, frames, frames ? sum / static_cast<double>(frames) : 0, Quantile(0.99), max);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: soak SECONDS DATA_FOLDER [BESTSCORE_URL]\n");
        return 2;
    }
    const double seconds = std::atof(argv[1]);
    game::RunOptions options;
    options.assets = ROPEGUARD_ASSETS_DIR;
    options.dataDir = argv[2];
    options.echoLog = false;
    options.userName = "Soak";
    options.signInDelay = 0.5;
    if (argc > 3) options.bestScoreUrl = argv[3];

    engine::HeadlessHost host;
    // A random tap now and then finds the way out of the game; the player starts it again.
    std::unique_ptr<game::GameRuntime> runtime;
    long launches = 0, screenLoads = 0;
    const auto launch = [&] {
        if (runtime) screenLoads += runtime->Engine().ScreenLoads();
        runtime.reset();
        runtime = std::make_unique<game::GameRuntime>(options, host);
        ++launches;
        return runtime->Engine().Boot("MainMenu");
    };
    if (!launch()) return 1;
    game::SimulatedPlayer bot(0.2);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(-950, 950), y(-530, 530);
    const char* const operations[] = {"Play",       "Survival",         "Replay",    "Home",  "Back",     "ShowMute",
                                      "ShowUnMute", "ShowLeaderboards", "HowToPlay", "Close", "PauseGame"};
    const double window = std::min(30.0, seconds / 3);
    Window first, last;
    const auto start = Clock::now();
    long frames = 0;
    bool firstMeasured = false;
    while (true) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (elapsed >= seconds) break;
        if (runtime->Engine().QuitRequested() && !launch()) return 1;
        engine::Engine& engine = runtime->Engine();
        if (!firstMeasured && elapsed >= window) {
            first.rssKb = ResidentKilobytes();
            first.files = OpenFiles();
            firstMeasured = true;
        }
        if (frames % 7 == 0) {
            const engine::Vec2 point{x(random), y(random)};
            engine::TouchCanvasPoint(engine, point, true, true);
        }
        if (frames % 97 == 0)
            if (const auto centre = engine::ButtonCentre(engine, operations[random() % std::size(operations)]))
                engine::TouchCanvasPoint(engine, *centre, true, true);
        bot.BeforeFrame(engine);
        if (frames % 4096 == 0) {  // the test host records every sound and URL: not the game's memory
            host.audio.ClearHistory();
            host.openedUrls.clear();
        }
        const auto before = Clock::now();
        engine.Frame(1.0 / 60);
        const double micros = std::chrono::duration<double, std::micro>(Clock::now() - before).count();
        ++frames;
        if (elapsed < window) first.Add(micros);
        if (elapsed >= seconds - window) last.Add(micros);
    }
    last.rssKb = ResidentKilobytes();
    last.files = OpenFiles();
    screenLoads += runtime->Engine().ScreenLoads();
    std::printf("soak: %.0f s of wall time, %ld frames (%.0f s of game time), %ld screen loads, %ld launches\n",
                std::chrono::duration<double>(Clock::now() - start).count(), frames, static_cast<double>(frames) / 60,
                screenLoads, launches);
    first.Print("first window");
    last.Print("last window");
    return 0;
}
