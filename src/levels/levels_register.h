// levels_register.h: offers the Levels mode's behaviours to screen files.
#pragma once

namespace engine {
class BehaviourRegistry;
}

namespace game {

void RegisterLevels(engine::BehaviourRegistry& registry);

}  // namespace game
