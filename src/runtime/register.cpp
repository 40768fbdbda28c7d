// register.cpp: the one place that lists the subsystems whose behaviours the screens may name.
#include "runtime/register.h"

#include "battle/battle_register.h"
#include "levels/levels_register.h"
#include "menus/menus_register.h"
#include "tutorials/tutorials_register.h"

namespace game {

void RegisterBehaviours(engine::BehaviourRegistry& registry)
{
    RegisterBattle(registry);
    RegisterLevels(registry);
    RegisterMenus(registry);
    RegisterTutorials(registry);
}

}  // namespace game
