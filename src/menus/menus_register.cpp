// menus_register.cpp: the main menu, mode selection and leaderboard screens' behaviours.
#include "engine/behaviour.h"
#include "game/register.h"

namespace game {

void RegisterMenus(engine::BehaviourRegistry&) {}

}  // namespace game
