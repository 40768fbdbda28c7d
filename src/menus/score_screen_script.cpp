// score_screen_script.cpp: the settings part never waits for the network; the shared best score
// comes later through the HTTP client, whose handler is dropped if the screen is left first.
#include "menus/score_screen_script.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <utility>

#include "engine/components.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/settings.h"
#include "game/play_session.h"
#include "game/replay_files.h"
#include "game/run_results.h"
#include "game/screen_music.h"
#include "game/screen_names.h"
#include "game/settings_keys.h"
#include "platform/best_score_config.h"
#include "platform/http_client.h"
#include "platform/replay_header.h"
#include "ropeguard/score_text.h"

namespace game {

namespace {

constexpr const char* kBestScoreText = "best score : {0}";
constexpr const char* kScoreText = "Score : {0}";
constexpr const char* kGameBestScoreText = "GAME BEST SCORE : {0}";

// The game keeps scores in 32-bit integers; a shared best beyond them is not one of its scores.
constexpr std::int64_t kMaxSharedBest = std::numeric_limits<std::int32_t>::max();

engine::Text* TextOf(engine::GameObject* object) { return object ? object->Get<engine::Text>() : nullptr; }

void Show(engine::GameObject* object, const std::string& text)
{
    if (engine::Text* component = TextOf(object)) component->text = text;
}

/// The headers of the raise: the personal best's replay, when one is kept and fits its header: the
/// run's own when it just set the best (its file may not be written yet), else the kept file. A
/// service that verifies raises plays it back; one that does not ignores it. Nothing when the best
/// was the simulated player's: a bot's run never raises the shared best.
std::optional<std::vector<platform::HttpClient::Header>> RaiseHeaders(const engine::DataFolder& data,
                                                                      const std::string& newBestReplay)
{
    const auto text = newBestReplay.empty() ? data.Read(std::string(kReplaysFolder) + "/" + kBestReplay)
                                            : std::optional<std::string>(newBestReplay);
    if (text && RecordedBySimulatedPlayer(*text)) return std::nullopt;
    const auto packed = text ? platform::PackReplayHeader(*text) : std::nullopt;
    if (!packed) return std::vector<platform::HttpClient::Header>{};
    return std::vector<platform::HttpClient::Header>{{platform::kReplayHeader, *packed}};
}

}  // namespace

std::string FillNumber(std::string_view format, std::int64_t value)
{
    std::string text(format);
    if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(value));
    return text;
}

std::optional<std::int64_t> ParseDecimal(std::string_view text)
{
    return ropeguard::ParseScoreText(text, kMaxSharedBest);
}

void ScoreScreenScript::Create()
{
    RunResults results(GetEngine());
    bestScore = results.BestScore();
    Show(Find("bestScore"), FillNumber(kBestScoreText, bestScore));

    SwitchMusic(Find("Canvas"), GetSettings());

    if (const auto credit = results.CreditWaitingRun()) {
        Show(Find("score"), FillNumber(kScoreText, credit->score));
        Show(Find("coins"), std::to_string(credit->coins));
        // Only the run that beat the old best is celebrated, once: a tie, or the screen opened on a
        // score left from an earlier launch, is not a new best.
        if (results.TakeNewBest(credit->score)) CelebrateNewBest();
    }
    if (const auto coins = results.Coins()) Show(Find("totalCoins"), std::to_string(*coins));

    texts->gameBestScore = TextOf(Find("gameBestScore"));
    texts->gameBestHeld = TextOf(Find("gameBestHeld"));
    auto* http = GetEngine().Service<platform::HttpClient>();
    if (!http) return;
    const auto* config = GetEngine().Service<platform::BestScoreConfig>();
    const std::string url = config ? config->DocumentUrl() : platform::BestScoreConfig{}.DocumentUrl();
    // The comparison and the raise are the player's data: they go on when the screen is left before
    // the answer lands (the client outlives every screen); only the texts go with the screen.
    const auto* session = GetEngine().Service<PlaySession>();
    http->GetBeyondTheScreen(url, [http, url, best = bestScore, data = GetEngine().Data(), shown = texts,
                                   replay = session ? session->newBestReplay : std::string()](const std::string& body) {
        const auto shared = ParseDecimal(body);
        if (!shared) return;
        if (shown->gameBestScore) shown->gameBestScore->text = FillNumber(kGameBestScoreText, *shared);
        if (!RunResults::Beats(*shared, best)) return;
        const auto headers = RaiseHeaders(data, replay);
        if (!headers || !http->Put(url, ropeguard::ScoreText(best), *headers)) return;
        // The raise is on its way: the text above still shows the shared value as it was fetched.
        if (shown->gameBestHeld) shown->gameBestHeld->enabled = true;
    });
}

ScoreScreenScript::~ScoreScreenScript() { *texts = {}; }

void ScoreScreenScript::CelebrateNewBest()
{
    engine::GameObject* banner = Find("newBest");
    if (!banner) return;
    if (auto* chip = banner->Get<engine::Image>()) chip->enabled = true;
    if (engine::GameObject* label = banner->Child(0))
        if (auto* text = label->Get<engine::Text>()) text->enabled = true;
    if (auto* sound = banner->Get<engine::AudioSource>(); sound && SoundOn(GetSettings())) sound->Play();
}

void ScoreScreenScript::Replay() { LoadScreen(screens::kSurvival); }

void ScoreScreenScript::Home() { LoadScreen(screens::kMainMenu); }

}  // namespace game
