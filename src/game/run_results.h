// run_results.h: the one owner of what a run leaves behind: the score the score screen credits, the
// personal best with its strict-beat rule, and the coins. Every mode, screen and tool reads and writes
// "BestScore", "YourScore" and a run's "PlayerCoins" through it.
#pragma once

#include <cstdint>
#include <optional>

namespace engine {
class Engine;
}

namespace game {

/// Coins per point of a survival run.
inline constexpr std::int32_t kCoinsPerPoint = 10;

class RunResults {
public:
    /// A view over `engine`'s settings, play session and games service; cheap to make where needed.
    explicit RunResults(engine::Engine& engine) : engine(engine) {}

    /// The strict-beat rule: a total is a new best when there is no best yet or it is greater (a tie
    /// is not). The personal best and the shared best are both raised by it.
    static bool Beats(std::optional<std::int64_t> best, std::int64_t total) { return !best || *best < total; }

    /// The personal best, when one is stored.
    std::optional<std::int32_t> StoredBest() const;
    /// The personal best as shown: 0 when none is stored.
    std::int32_t BestScore() const { return StoredBest().value_or(0); }

    /// A survival run ended at `total` (the rope's cut): a new best is stored, remembered for this
    /// launch and reported to the leaderboard when signed in; the total waits for the score screen.
    /// True when it was a new best.
    bool EndSurvivalRun(std::int32_t total);
    /// Whether the run that ended at `total` is the one that just set the best: remembered by
    /// `EndSurvivalRun` in this launch, still the stored best, and above 0.
    bool SetTheBest(std::int32_t total) const;
    /// As `SetTheBest`, and forgets it: a new best is celebrated once.
    bool TakeNewBest(std::int32_t total);
    /// A best kept elsewhere (the saved game) that beats the stored one replaces it; 0 carries
    /// nothing. True when it did.
    bool TakeBestFrom(std::int32_t other);
    /// Removes the stored best (a verifier's fresh start).
    void ForgetBest();

    struct Credit {
        std::int32_t score;
        /// Coins the score earned (never below 0, and the balance never past the largest integer).
        std::int64_t coins;
    };
    /// Credits the waiting run's score as coins, in one settings transaction with its removal, so a
    /// crash can neither lose the coins nor pay them twice; nothing when no run waits.
    std::optional<Credit> CreditWaitingRun();
    /// The coin balance, when one is stored.
    std::optional<std::int32_t> Coins() const;

private:
    engine::Engine& engine;
};

}  // namespace game
