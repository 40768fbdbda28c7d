// battle_register.cpp: the battle actors and the survival controller, offered to screen files.
#include "battle/battle_register.h"
#include "battle/battle_juice.h"
#include "battle/check_clicks.h"
#include "battle/game_script.h"
#include "battle/helper_script.h"
#include "battle/key_controls.h"
#include "battle/ninja_script.h"
#include "battle/popup_script.h"
#include "battle/samurai_script.h"
#include "engine/behaviour.h"
#include "platform/ad_network.h"

namespace game {

// Ties each behaviour class to the name screen files use for it, and chains onto some of them the
// operations that can be called by name. The strings are the link to the screens: renaming a class
// or method in C++ is harmless as long as its string stays the same.
void RegisterBattle(engine::BehaviourRegistry& registry)
{
    registry.Add<GameScript>("GameScript");
    registry.Add<NinjaScript>("NinjaScript")
        .Op("PlayAttackAnimation", &NinjaScript::PlayAttackAnimation)
        .Op("KillNinja", &NinjaScript::KillNinja)
        .Op("RepositionTutorialBackground", &NinjaScript::RepositionTutorialBackground);
    // CheckClicks also calls this itself when focus is lost, so it must work without a button
    // press.
    registry.Add<CheckClicks>("CheckClicks").Op("PauseGame", &CheckClicks::PauseGame);
    registry.Add<PopupScript>("PopupScript")
        .Op("Play", &PopupScript::Play)
        .Op("Replay", &PopupScript::Replay)
        .Op("ReplayLevels", &PopupScript::ReplayLevels)
        .Op("Home", &PopupScript::Home)
        .Op("LevelsMenu", &PopupScript::LevelsMenu);
    registry.Add<SamuraiScript>("SamuraiScript").Op("FinishGame", &SamuraiScript::FinishGame);
    // A tap on the power-up's hit box reaches the same method directly from CheckClicks::Update.
    registry.Add<HelperScript>("HelperScript").Op("ClickHelper", &HelperScript::ClickHelper);
    registry.Add<CloudAnimationScript>("CloudAnimationScript")
        .Op("StartCloudAnimation2", &CloudAnimationScript::StartCloudAnimation2);
    registry.Add<SlashingRainScript>("SlashingRainScript");
    // Needs no operations: its work runs from its own Create and Update.
    registry.Add<BattleJuice>("BattleJuice");
    registry.Add<KeyControls>("KeyControls");
    platform::RegisterAdBehaviours(registry);
}

}  // namespace game
