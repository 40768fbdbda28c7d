// level_balance.cpp: every level played by the simulated player at several reaction times over 20
// seeds each, through the real level screen; prints the table of win rates and stars, the reaction
// time at which each level and chapter falls to half its runs won, writes it all as CSV for
// tools/levels/plot_balance.py, and checks the curve the levels must keep.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "balance_curve.h"
#include "level_run.h"
#include "whole_process.h"

namespace {

constexpr int kSeeds = 20;
constexpr double kGoalSeconds = 1.2;  // all 42 levels, 20 seeds each, on one core

struct Options {
    std::string csv = "level_balance.csv";
    int seeds = kSeeds;
    int first = 1;
    int last = bench::kLevels;
};

// Options may stand anywhere among the positional arguments, whose own order is fixed: the CSV
// path, then the seed count. `options` may already be partly changed when this returns false.
bool ReadOptions(int argc, char** argv, Options& options)
{
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--levels" && i + 1 < argc) {
            // sscanf returns how many numbers it read: "30-35" gives 2 and sets both ends, while
            // "30" gives 1 and means that single level.
            if (std::sscanf(argv[++i], "%d-%d", &options.first, &options.last) == 1) options.last = options.first;
        } else if (arg.rfind("--", 0) == 0) {
            // Also reached by a --levels with no value after it, since the branch above needs a
            // following argument.
            return false;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() > 0) options.csv = positional[0];
    // atoi gives 0 for text that is not a number, which the seeds >= 1 test below then refuses.
    if (positional.size() > 1) options.seeds = std::atoi(positional[1].c_str());
    return positional.size() <= 2 && options.seeds >= 1 && options.first >= 1 && options.first <= options.last &&
           options.last <= bench::kLevels;
}

/// Wall seconds of `seeds` plays of level 1 at 350 ms on a new player, keeping its screens or not.
double TimeOfLevelOne(int seeds, bool keepScreens)
{
    bench::LevelPlayer player(bench::AssetsFolder(), keepScreens);
    const auto start = std::chrono::steady_clock::now();
    for (int seed = 1; seed <= seeds; ++seed) player.Play(1, static_cast<std::uint64_t>(seed), 0.35);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Called as soon as a level is finished, and flushed, so progress shows during a long run even
// when the output goes to a pipe.
void PrintRow(const bench::LevelRow& row)
{
    std::printf("%5d %6d", row.level, row.target);
    for (const bench::Cell& cell : row.cells)
        std::printf("   %3.0f%% %4.2f %3.0f%%", cell.WinRate() * 100, cell.MeanStars(), cell.ThreeStarRate() * 100);
    std::printf("   %s\n", bench::FormatR50(bench::R50(row)).c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ReadOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: level_balance [CSV] [SEEDS] [--levels FIRST-LAST]\n");
        return 2;
    }
    bench::LevelPlayer player(bench::AssetsFolder());
    // The chapters the level select shows are the ones the curve is judged by.
    std::string problem;
    const auto chaptersText = player.ReadText("Levels/chapters.json");
    const std::vector<bench::Chapter> chapters =
        chaptersText ? bench::ReadChapters(*chaptersText, problem) : std::vector<bench::Chapter>{};
    if (chapters.empty()) {
        std::fprintf(stderr, "Levels/chapters.json: %s\n", chaptersText ? problem.c_str() : "missing");
        return 2;
    }
    std::printf(
        "Each cell: the share of %d runs won, the mean stars of the won ones, the share won with three stars.\n",
        options.seeds);
    std::printf("%5s %6s", "level", "target");
    for (double r : bench::kReactions) std::printf("   %6.0f ms: win ★ ★★★", r * 1000);
    std::printf("   50%% at\n");

    const auto wallStart = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    double gameSeconds = 0;
    int runs = 0;
    std::vector<bench::LevelRow> rows;
    for (int level = options.first; level <= options.last; ++level) {
        bench::LevelRow row;
        row.level = level;
        row.target = player.Target(level);
        for (std::size_t r = 0; r < bench::kReactionCount; ++r) {
            bench::Cell& cell = row.cells[r];
            for (int seed = 1; seed <= options.seeds; ++seed) {
                const bench::LevelOutcome o =
                    player.Play(level, static_cast<std::uint64_t>(seed), bench::kReactions[r]);
                cell.Add(o);
                gameSeconds += o.gameSeconds;
                ++runs;
            }
        }
        PrintRow(row);
        rows.push_back(row);
    }
    const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    std::printf("\nThe reaction time at which the chapter's mean win rate falls to 50%%:\n");
    for (const bench::Chapter& chapter : chapters)
        if (const auto r50 = bench::ChapterR50(rows, chapter))
            std::printf("  chapter %d (levels %d-%d): %s\n", chapter.number, chapter.first, chapter.last,
                        bench::FormatR50(*r50).c_str());

    std::printf(
        "\n%d runs, %.0f game seconds, in %.2f s of one core (%.2f s wall; goal: under %.1f s for all 42 "
        "levels, 20 seeds each: %s); %.0f times real time\n",
        runs, gameSeconds, cpu, wall, kGoalSeconds, wall < kGoalSeconds ? "met" : "MISSED",
        cpu > 0 ? gameSeconds / cpu : 0);

    // The baseline, in this run: level 1's plays with the screens read at each load, as a player's run
    // reads them, beside the same plays kept.
    const double read = TimeOfLevelOne(options.seeds, false), kept = TimeOfLevelOne(options.seeds, true);
    std::printf("baseline: %d plays of level 1 reading the screens at each load: %.1f ms; kept: %.1f ms (%.2fx)\n",
                options.seeds, read * 1000, kept * 1000, read / kept);

    std::ofstream out(options.csv);
    bench::WriteCsv(out, rows);
    if (!out) {
        std::fprintf(stderr, "could not write %s\n", options.csv.c_str());
        return 2;
    }

    const std::vector<std::string> broken = bench::CurveProblems(rows, chapters);
    for (const std::string& fault : broken) std::printf("%s\n", fault.c_str());
    std::printf("curve: %s\n", broken.empty() ? "holds" : "BROKEN");
    bench::PrintWholeProcess("the balance run");
    // A smoke run plays a few levels once: too few to judge the curve by.
    return broken.empty() || bench::SmokeRun() ? 0 : 1;
}
