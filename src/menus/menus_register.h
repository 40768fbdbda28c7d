// menus_register.h: offers the main menu, mode selection, leaderboard and score screen behaviours.
#pragma once

namespace engine {
class BehaviourRegistry;
}

namespace game {

void RegisterMenus(engine::BehaviourRegistry& registry);

}  // namespace game
