// levels_register.cpp: the Levels mode's behaviours.
#include "levels/levels_register.h"

#include "engine/behaviour.h"
#include "levels/game_level_script.h"

namespace game {

void RegisterLevels(engine::BehaviourRegistry& registry)
{
    registry.Add<GameLevelScript>("GameLevelScript")
        .Op("AddHealth", &GameLevelScript::AddHealth)
        .Op("KillAllEnemies", &GameLevelScript::KillAllEnemies);
}

}  // namespace game
