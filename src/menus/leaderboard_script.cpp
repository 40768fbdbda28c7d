// leaderboard_script.cpp: asks the local leaderboard once, when the screen opens, and fills the rows
// when the answer arrives (a frame later; later still while another process holds the file).
#include "menus/leaderboard_script.h"

#include <string>

#include "engine/components.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/settings.h"
#include "game/screen_music.h"
#include "game/screen_names.h"
#include "game/settings_keys.h"
#include "platform/games_service.h"
#include "platform/platform_config.h"

namespace game {

namespace {

void SetText(engine::GameObject* object, const std::string& value)
{
    if (auto* text = object ? object->Get<engine::Text>() : nullptr) text->text = value;
}

}  // namespace

void LeaderboardScript::Create()
{
    auto* games = GetEngine().Service<platform::LocalGamesService>();
    std::string board = games ? games->ShownLeaderboard() : std::string();
    if (board.empty()) board = platform::config::kLeaderboardId;
    // "No scores yet" waits for the answer, so that a full board never flashes it.
    if (auto* empty = Find("emptyText"); empty && empty->Get<engine::Text>()) {
        emptyText = empty->Get<engine::Text>()->text;
        SetText(empty, "");
    }
    ShowRows({});
    if (games)
        games->RequestTopScores(board, kRows, [this](const std::vector<platform::LeaderboardEntry>& entries) {
            ShowRows(entries);
            if (entries.empty()) SetText(Find("emptyText"), emptyText);
        });
    else
        SetText(Find("emptyText"), emptyText);
    if (games && games->IsAuthenticated()) SetText(Find("playerText"), "Signed in as " + games->UserName());

    SwitchMusic(Find("Canvas"), GetSettings());
}

void LeaderboardScript::ShowRows(const std::vector<platform::LeaderboardEntry>& entries)
{
    for (int row = 1; row <= kRows; ++row) {
        const std::string n = std::to_string(row);
        const bool filled = row <= static_cast<int>(entries.size());
        const auto* entry = filled ? &entries[static_cast<std::size_t>(row - 1)] : nullptr;
        SetText(Find("rank" + n), entry ? std::to_string(entry->rank) + "." : std::string());
        SetText(Find("name" + n), entry ? entry->player : std::string());
        SetText(Find("score" + n), entry ? std::to_string(entry->score) : std::string());
    }
}

void LeaderboardScript::Update()
{
    if (GetInput().KeyDown("Escape")) Back();
}

void LeaderboardScript::Back() { LoadScreen(screens::kMainMenu); }

}  // namespace game
