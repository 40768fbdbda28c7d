// leaderboard_script.cpp: reads the local leaderboard once, when the screen opens.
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
    const auto* games = GetEngine().Service<platform::LocalGamesService>();
    std::string board = games ? games->ShownLeaderboard() : std::string();
    if (board.empty()) board = platform::config::kLeaderboardId;
    const auto entries = games ? games->TopScores(board, kRows) : std::vector<platform::LeaderboardEntry>{};

    for (int row = 1; row <= kRows; ++row) {
        const std::string n = std::to_string(row);
        const bool filled = row <= static_cast<int>(entries.size());
        const auto* entry = filled ? &entries[static_cast<std::size_t>(row - 1)] : nullptr;
        SetText(Find("rank" + n), entry ? std::to_string(entry->rank) + "." : std::string());
        SetText(Find("name" + n), entry ? entry->player : std::string());
        SetText(Find("score" + n), entry ? std::to_string(entry->score) : std::string());
    }
    if (!entries.empty()) SetText(Find("emptyText"), "");
    if (games && games->IsAuthenticated()) SetText(Find("playerText"), "Signed in as " + games->UserName());

    SwitchMusic(Find("Canvas"), GetSettings());
}

void LeaderboardScript::Update()
{
    if (GetInput().KeyDown("Escape")) Back();
}

void LeaderboardScript::Back() { LoadScreen(screens::kMainMenu); }

}  // namespace game
