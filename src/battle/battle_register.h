// battle_register.h: offers the battle actors and the survival controller to screen files.
#pragma once

namespace engine {
class BehaviourRegistry;
}

namespace game {

void RegisterBattle(engine::BehaviourRegistry& registry);

}  // namespace game
