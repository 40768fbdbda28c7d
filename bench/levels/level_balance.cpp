// level_balance.cpp: every level played by the simulated player at four reaction times over 20 seeds
// each, through the real level screen; prints the table of win rates and mean stars, writes it as
// CSV for tools/levels/plot_balance.py, and checks the curve the levels must keep.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "level_run.h"
#include "levels/level_definition.h"

namespace {

constexpr int kLevels = 42;
constexpr int kSeeds = 20;
constexpr double kReactions[] = {0.25, 0.35, 0.45, 0.6};
constexpr int kReactionCount = sizeof kReactions / sizeof kReactions[0];

struct Cell {
    int wins = 0;
    int threeStars = 0;
    int stars = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    const std::string csv = argc > 1 ? argv[1] : "level_balance.csv";
    const int seeds = argc > 2 ? std::atoi(argv[2]) : kSeeds;
    bench::LevelPlayer player(bench::AssetsFolder());
    std::vector<std::array<Cell, kReactionCount>> table(kLevels + 1);
    std::printf("%-6s", "level");
    for (double r : kReactions) std::printf("  %4.0f ms: win stars", r * 1000);
    std::printf("\n");
    std::ofstream out(csv);
    out << "level,reaction_ms,win_rate,mean_stars,three_star_rate\n";
    for (int level = 1; level <= kLevels; ++level) {
        std::printf("%-6d", level);
        for (int r = 0; r < kReactionCount; ++r) {
            Cell& cell = table[level][r];
            for (int seed = 1; seed <= seeds; ++seed) {
                const bench::LevelOutcome o = player.Play(level, static_cast<std::uint64_t>(seed), kReactions[r]);
                cell.wins += o.won;
                cell.stars += o.stars;
                cell.threeStars += o.stars == 3;
            }
            const double win = static_cast<double>(cell.wins) / seeds;
            const double stars = cell.wins ? static_cast<double>(cell.stars) / cell.wins : 0;
            std::printf("  %12.0f%% %5.2f", win * 100, stars);
            out << level << ',' << kReactions[r] * 1000 << ',' << win << ',' << stars << ','
                << static_cast<double>(cell.threeStars) / seeds << '\n';
        }
        std::printf("\n");
        std::fflush(stdout);
    }

    // The curve: every level at human speed, a way in for beginners, skill needed at the end.
    auto rate = [&](int level, int r) { return static_cast<double>(table[level][r].wins) / seeds; };
    bool ok = true;
    int hardEnds = 0;
    for (int level = 1; level <= kLevels; ++level) {
        if (rate(level, 1) < 0.9) {
            std::printf("level %d: the 350 ms player wins %.0f%% (goal: at least 90%%)\n", level, rate(level, 1) * 100);
            ok = false;
        }
        if (level <= 10 && rate(level, 3) < 0.8) {
            std::printf("level %d: the 600 ms player wins %.0f%% (goal: at least 80%%)\n", level, rate(level, 3) * 100);
            ok = false;
        }
        if (level >= 30 && rate(level, 3) > 0.5) {
            std::printf("level %d: the 600 ms player wins %.0f%% (goal: at most 50%%)\n", level, rate(level, 3) * 100);
            ok = false;
        }
        if (level >= 30 && table[level][1].threeStars < seeds) ++hardEnds;
    }
    if (hardEnds * 2 <= kLevels - 29) {
        std::printf("from level 30: the 350 ms player misses three stars on %d of %d levels (goal: most)\n", hardEnds,
                    kLevels - 29);
        ok = false;
    }
    std::printf("curve: %s\n", ok ? "holds" : "BROKEN");
    return ok ? 0 : 1;
}
