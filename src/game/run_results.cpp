// run_results.cpp: the best score, the waiting score and the coins as the settings store keeps them.
#include "game/run_results.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "game/play_session.h"
#include "game/settings_keys.h"
#include "platform/games_service.h"
#include "platform/platform_config.h"

namespace game {

namespace {

// Coins are stored as a 32-bit setting, so this caps them; it is 64-bit so that sums can pass the
// limit before they are clamped.
constexpr std::int64_t kMaxCoins = std::numeric_limits<std::int32_t>::max();

}  // namespace

std::optional<std::int32_t> RunResults::StoredBest() const
{
    const engine::Settings& settings = engine.GetSettings();
    if (!settings.HasKey(keys::kBestScore)) return std::nullopt;
    return settings.GetInt(keys::kBestScore);
}

bool RunResults::EndSurvivalRun(std::int32_t total)
{
    engine::Settings& settings = engine.GetSettings();
    // Must come before the new best is stored: read afterwards, the total would only tie with
    // itself and never count as beating it.
    const bool newBest = Beats(StoredBest(), total);
    // Written for a losing run too, which clears the flag an earlier winning run may have left
    // set.
    if (auto* session = engine.Service<PlaySession>()) session->runSetNewBest = newBest;
    if (newBest) {
        settings.SetInt(keys::kBestScore, total);
        auto* games = engine.Service<platform::GamesService>();
        if (games && games->IsAuthenticated()) {
            engine::Log& log = engine.GetLog();
            games->ReportScore(total, platform::config::kLeaderboardId, [&log](bool success) {
                log.Line(std::string("(Tamberline) Leaderboard update success: ") + (success ? "True" : "False"));
            });
        }
    }
    // Stored whether or not the best was beaten; the key's presence alone tells `CreditWaitingRun`
    // that a run waits.
    settings.SetInt(keys::kYourScore, total);
    return newBest;
}

bool RunResults::SetTheBest(std::int32_t total) const
{
    const auto* session = engine.Service<PlaySession>();
    // An empty best equals no total. A first run ending at 0 does set the flag in
    // `EndSurvivalRun`, but the last test keeps it from being celebrated.
    return session && session->runSetNewBest && StoredBest() == total && total > 0;
}

bool RunResults::TakeNewBest(std::int32_t total)
{
    const bool set = SetTheBest(total);
    // Cleared even when `total` did not match, so a second call returns false until another run
    // sets a best.
    if (auto* session = engine.Service<PlaySession>()) session->runSetNewBest = false;
    return set;
}

bool RunResults::TakeBestFrom(std::int32_t other)
{
    // The zero test is needed because `Beats` accepts any number while no best is stored.
    if (other <= 0 || !Beats(StoredBest(), other)) return false;
    engine.GetSettings().SetInt(keys::kBestScore, other);
    return true;
}

void RunResults::ForgetBest() { engine.GetSettings().DeleteKey(keys::kBestScore); }

std::optional<RunResults::Credit> RunResults::CreditWaitingRun()
{
    engine::Settings& settings = engine.GetSettings();
    // A waiting score of 0 still has its key, so it yields a credit of 0 coins rather than
    // nothing.
    if (!settings.HasKey(keys::kYourScore)) return std::nullopt;
    Credit credit{0, 0};
    settings.Transaction([&] {
        credit.score = settings.GetInt(keys::kYourScore);
        // Multiplied in 64 bits: 250 points give 2500 coins, while 300000000 points give
        // 3000000000, cut to 2147483647. A negative score earns 0.
        credit.coins = std::clamp<std::int64_t>(std::int64_t{credit.score} * kCoinsPerPoint, 0, kMaxCoins);
        // Only the balance is cut here: with 2147483000 coins held, a credit of 2500 adds 647, yet
        // `credit.coins` still says 2500.
        const std::int64_t balance =
            std::clamp<std::int64_t>(settings.GetInt(keys::kPlayerCoins) + credit.coins, 0, kMaxCoins);
        settings.DeleteKey(keys::kYourScore);
        settings.SetInt(keys::kPlayerCoins, static_cast<std::int32_t>(balance));
    });
    return credit;
}

std::optional<std::int32_t> RunResults::Coins() const
{
    const engine::Settings& settings = engine.GetSettings();
    if (!settings.HasKey(keys::kPlayerCoins)) return std::nullopt;
    return settings.GetInt(keys::kPlayerCoins);
}

}  // namespace game
