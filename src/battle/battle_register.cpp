// battle_register.cpp: the battle actors and the survival controller, offered to screen files.
#include "engine/behaviour.h"
#include "game/register.h"

namespace game {

void RegisterBattle(engine::BehaviourRegistry&) {}

}  // namespace game
