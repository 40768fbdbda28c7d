// menus_register.cpp: the main menu, mode selection, leaderboard, score and shop screens' behaviours.
#include "menus/menus_register.h"
#include "engine/behaviour.h"
#include "menus/game_mode_selection_script.h"
#include "menus/leaderboard_script.h"
#include "menus/menu_script.h"
#include "menus/score_screen_script.h"
#include "menus/shop_script.h"

namespace game {

// Fills the behaviour registry for the menu screens, tying each class to a text name and some of
// its methods to operation names. The names are plain strings, so the compiler does not notice
// when a renamed method and its text drift apart.
void RegisterMenus(engine::BehaviourRegistry& registry)
{
    // The operations listed take no arguments; SignInCallback, ReadSavedGame and WriteSavedGame
    // need some and are left out.
    registry.Add<MenuScript>("MenuScript")
        .Op("Play", &MenuScript::Play)
        .Op("Shop", &MenuScript::Shop)
        .Op("HowToPlay", &MenuScript::HowToPlay)
        .Op("ExitGame", &MenuScript::ExitGame)
        .Op("ShowLeaderboards", &MenuScript::ShowLeaderboards)
        .Op("ShowMute", &MenuScript::ShowMute)
        .Op("ShowUnMute", &MenuScript::ShowUnMute)
        .Op("ClearTempSettings", &MenuScript::ClearTempSettings)
        .Op("WriteUpdatedScore", &MenuScript::WriteUpdatedScore);
    registry.Add<GameModeSelectionScript>("GameModeSelectionScript")
        .Op("Survival", &GameModeSelectionScript::Survival)
        .Op("Levels", &GameModeSelectionScript::Levels)
        .Op("Back", &GameModeSelectionScript::Back);
    registry.Add<LeaderboardScript>("LeaderboardScript").Op("Back", &LeaderboardScript::Back);
    // RegisterScoreScreen adds this same name with the same operations, so a change here belongs
    // there too.
    registry.Add<ScoreScreenScript>("ScoreScreenScript")
        .Op("Replay", &ScoreScreenScript::Replay)
        .Op("Home", &ScoreScreenScript::Home);
    registry.Add<ShopScript>("ShopScript")
        .Op("Next", &ShopScript::Next)
        .Op("Previous", &ShopScript::Previous)
        .Op("SelectSamurai", &ShopScript::SelectSamurai)
        .Op("BuySamurai", &ShopScript::BuySamurai)
        .Op("Home", &ShopScript::Home);
}

}  // namespace game
