// game_mode_selection_script.cpp: routes each mode through its lesson once; the flag is written first,
// so a lesson left early is not offered again.
#include "menus/game_mode_selection_script.h"

#include <string>

#include "engine/components.h"
#include "engine/object.h"
#include "engine/settings.h"
#include "game/screen_music.h"
#include "game/screen_names.h"
#include "game/settings_keys.h"

namespace game {

// Shows the stored coins and sets the music when the screen opens, then sends the player to a mode
// or back to the main menu. Survival and Levels each have their own settings key, so seeing one
// lesson does not skip the other.
void GameModeSelectionScript::Create()
{
    engine::Settings& settings = GetSettings();
    // Without a stored amount the text keeps what the screen gave it.
    if (settings.HasKey(keys::kPlayerCoins))
        if (engine::GameObject* coins = Find("coins"))
            if (auto* text = coins->Get<engine::Text>())
                text->text = std::to_string(settings.GetInt(keys::kPlayerCoins));
    SwitchMusic(Find("Canvas"), settings);
}

void GameModeSelectionScript::Survival()
{
    engine::Settings& settings = GetSettings();
    // Only the key's presence counts, so the 0 written below is enough to mark the lesson as
    // shown.
    if (settings.HasKey(keys::kShowHowToPlay)) {
        LoadScreen(screens::kSurvival);
        return;
    }
    settings.SetInt(keys::kShowHowToPlay, 0);
    LoadScreen(screens::kHowToPlay);
}

void GameModeSelectionScript::Levels()
{
    engine::Settings& settings = GetSettings();
    if (settings.HasKey(keys::kShowHowToPlayLevels)) {
        LoadScreen(screens::kLevelSelect);
        return;
    }
    settings.SetInt(keys::kShowHowToPlayLevels, 0);
    LoadScreen(screens::kHowToPlayLevels);
}

void GameModeSelectionScript::Back() { LoadScreen(screens::kMainMenu); }

}  // namespace game
