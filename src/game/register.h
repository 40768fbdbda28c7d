// register.h: offers every behaviour of the game to the screen files.
#pragma once

namespace engine {
class BehaviourRegistry;
}

namespace game {

void RegisterBehaviours(engine::BehaviourRegistry& registry);

/// The screen the game starts at.
inline constexpr const char* kFirstScreen = "Demo";

}  // namespace game
