// level_win_frames.cpp: the longest frames on a won level's way to the level end and back to the level
// select, in the game a player runs (its services, its data folder on disk): the frame that writes
// and flushes "playerLevels.json" and the level select's frame that reads it, against the goal of
// 50 ms, beside the baseline of the battle's own frames from the same run.
//
// Usage: level_win_frames [ROUNDS] [DATA-FOLDER]   (default 42 rounds, one a level, in a new folder
// under /var/tmp, which is on disk where /tmp may be in memory)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/headless/headless_host.h"
#include "engine/object.h"
#include "engine/screen.h"
#include "engine/settings.h"
#include "levels/game_level_script.h"
#include "runtime/game_runtime.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kStep = 1.0 / 60;
constexpr double kGoalMs = 50;

struct Frames {
    std::vector<double> ms;
    void Add(double value) { ms.push_back(value); }
    double Worst() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
    double Median() const
    {
        if (ms.empty()) return 0;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
};

double TimedFrame(engine::Engine& engine)
{
    const auto start = Clock::now();
    engine.Frame(kStep);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string ScreenOf(engine::Engine& engine) { return engine.CurrentScreen() ? engine.CurrentScreen()->Name() : ""; }

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 42;
    fs::path folder =
        argc > 2 ? fs::path(argv[2]) : fs::path("/var/tmp") / ("ropeguard-win-" + std::to_string(getpid()));
    fs::create_directories(folder);

    game::RunOptions options;
    options.assets = ROPEGUARD_ASSETS_DIR;
    options.dataDir = folder;
    options.echoLog = false;
    options.signedOut = true;
    options.bestScoreUrl = "http://127.0.0.1:9";  // nothing listens: no round waits on a network
    engine::HeadlessHost host;
    game::GameRuntime runtime(options, host);
    engine::Engine& engine = runtime.Engine();

    Frames battle, win, select, roundWorst;
    for (int round = 0; round < rounds; ++round) {
        const int level = round % 42 + 1;
        engine.GetSettings().SetString("CurrentLevelNumber", std::to_string(level));
        if (!engine.Boot("LevelScene")) return 2;
        for (int frame = 0; frame < 30; ++frame) battle.Add(TimedFrame(engine));
        auto* controller = engine.CurrentScreen()->Find("Scene")->Get<game::GameLevelScript>();
        if (!controller || !controller->currentLevelDetails) return 3;
        controller->Score = controller->currentLevelDetails->levelScore - 1;
        controller->IncreaseScore(1, false);
        // Every frame from the winning point to the level end shown: the write is on one of them.
        double worst = 0;
        for (int frame = 0; frame < 5 * 60 && ScreenOf(engine) != "LevelEndScene"; ++frame) {
            win.Add(TimedFrame(engine));
            worst = std::max(worst, win.ms.back());
        }
        roundWorst.Add(worst);
        if (ScreenOf(engine) != "LevelEndScene") return 4;
        engine.LoadScreen("LevelSelectScene");  // the level end's levels button
        select.Add(TimedFrame(engine));         // the load: the select reads the file as it starts
        select.Add(TimedFrame(engine));
        if (ScreenOf(engine) != "LevelSelectScene") return 5;
    }
    const auto size = fs::file_size(folder / "playerLevels.json");
    std::printf("%d won levels, playerLevels.json %ju bytes, data folder %s\n", rounds,
                static_cast<std::uintmax_t>(size), folder.c_str());
    const auto line = [](const char* name, const Frames& frames, bool goal) {
        std::printf("%-46s worst %7.3f ms, median %7.3f ms over %zu frames", name, frames.Worst(), frames.Median(),
                    frames.ms.size());
        if (goal) std::printf(" (goal: under %.0f ms) %s", kGoalMs, frames.Worst() < kGoalMs ? "met" : "MISSED");
        std::printf("\n");
    };
    line("win frames (the write and flush among them):", win, true);
    line("each win's longest frame (its write):", roundWorst, false);
    line("level select frames (the load and its read):", select, true);
    line("baseline, battle frames of the same run:", battle, false);
    if (argc <= 2) fs::remove_all(folder);
    return win.Worst() < kGoalMs && select.Worst() < kGoalMs ? 0 : 1;
}
