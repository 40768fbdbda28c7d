// tutorials_register.h: offers the lesson controllers to screen files.
#pragma once

namespace engine {
class BehaviourRegistry;
}

namespace game {

void RegisterTutorials(engine::BehaviourRegistry& registry);

}  // namespace game
