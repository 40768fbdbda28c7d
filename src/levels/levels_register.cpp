// levels_register.cpp: the levels mode's screen controllers.
#include "levels/levels_register.h"

#include "engine/behaviour.h"
#include "levels/game_level_script.h"
#include "levels/level_end_script.h"
#include "levels/level_select_script.h"
#include "levels/rate_popup_script.h"

namespace game {

// Registers the four screen controllers of the levels mode by name, each with the operations that
// buttons can call by text, so a name changed here must also change wherever it is used as a
// string.
void RegisterLevels(engine::BehaviourRegistry& registry)
{
    registry.Add<GameLevelScript>("GameLevelScript")
        .Op("AddHealth", &GameLevelScript::AddHealth)
        .Op("KillAllEnemies", &GameLevelScript::KillAllEnemies);
    // ShowRatingPopup is not offered, because Create calls it itself after a win.
    registry.Add<LevelEndScript>("LevelEndScript")
        .Op("Replay", &LevelEndScript::Replay)
        .Op("NextLevel", &LevelEndScript::NextLevel)
        .Op("LevelsMenu", &LevelEndScript::LevelsMenu)
        .Op("Home", &LevelEndScript::Home);
    // LevelSelectScript::OpenLevel compares button operations with "TapLockedLevel", so that name
    // must stay the same in both places.
    registry.Add<LevelSelectScript>("LevelSelectScript")
        .Op("StartLevel", &LevelSelectScript::StartLevel)
        .Op("TapLockedLevel", &LevelSelectScript::TapLockedLevel)
        .Op("NextPage", &LevelSelectScript::NextPage)
        .Op("PreviousPage", &LevelSelectScript::PreviousPage)
        .Op("Back", &LevelSelectScript::Back)
        .Op("Home", &LevelSelectScript::Home);
    registry.Add<RatePopupScript>("RatePopupScript")
        .Op("Rate", &RatePopupScript::Rate)
        .Op("Hide", &RatePopupScript::Hide);
}

}  // namespace game
