// survival_balance.cpp: the balance table: for simulated players of several speeds and seeds, the
// score at the first heart lost and the score at which the run ends, beside what the game aims for.
#include <cstdio>
#include <vector>

#include "battle/game_script.h"
#include "survival_run.h"
#include "whole_process.h"

namespace {

struct Outcome {
    int firstHeartLostAt = -1;  // kill score when the first heart went; -1: never
    int finalScore = -1;        // total when the run ended; -1: still going at the time limit
    double gameSeconds = 0;
};

Outcome Play(std::uint64_t seed, int botMilliseconds, double limitSeconds)
{
    bench::SurvivalRun run(seed, botMilliseconds);
    Outcome outcome;
    int total = 0;
    while (run.GameSeconds() < limitSeconds) {
        run.Frame();
        if (run.Ended()) {
            outcome.finalScore = total;  // the battle is gone: its last total was the run's
            break;
        }
        const game::GameScript* game = run.Game();
        total = game->TotalScore();
        if (outcome.firstHeartLostAt < 0 && game->HitsLeft < 3) outcome.firstHeartLostAt = game->Score;
    }
    outcome.gameSeconds = run.GameSeconds();
    return outcome;
}

}  // namespace

int main()
{
    struct Goal {
        int bot;
        int safeBelow;   // no heart may be lost below this kill score (0: no goal)
        int endsBefore;  // the run must end below this total
    };
    const Goal goals[] = {{500, 10, 120}, {300, 0, 250}, {250, 0, 0}, {150, 0, 0}};
    constexpr double kLimit = 900;  // game seconds; a run still going then counts as endless
    bool allMet = true;
    std::printf("%-8s %-5s %-18s %-12s %-10s %s\n", "player", "seed", "first heart lost", "run ended", "seconds",
                "goal");
    for (const Goal& goal : goals) {
        for (std::uint64_t seed = 1; seed <= (bench::SmokeRun() ? 1 : 5); ++seed) {
            const Outcome o = Play(seed, goal.bot, kLimit);
            bool met = true;
            if (goal.safeBelow && o.firstHeartLostAt >= 0 && o.firstHeartLostAt < goal.safeBelow) met = false;
            if (goal.endsBefore && (o.finalScore < 0 || o.finalScore >= goal.endsBefore)) met = false;
            allMet = allMet && met;
            char lost[32], ended[32], aim[64];
            std::snprintf(lost, sizeof lost, o.firstHeartLostAt < 0 ? "never" : "at score %d", o.firstHeartLostAt);
            std::snprintf(ended, sizeof ended, o.finalScore < 0 ? "not ended" : "at %d", o.finalScore);
            if (goal.endsBefore)
                std::snprintf(aim, sizeof aim, "%s%s ends before %d: %s",
                              goal.safeBelow ? "no heart lost below 10, " : "", "", goal.endsBefore,
                              met ? "met" : "MISSED");
            else
                std::snprintf(aim, sizeof aim, "(for comparison)");
            std::printf("--bot %-3d %-5llu %-18s %-12s %-10.0f %s\n", goal.bot, static_cast<unsigned long long>(seed),
                        lost, ended, o.gameSeconds, aim);
        }
    }
    std::printf("balance goals: %s\n", allMet ? "all met" : "some MISSED");
    bench::PrintWholeProcess("the balance table");
    return allMet ? 0 : 1;
}
