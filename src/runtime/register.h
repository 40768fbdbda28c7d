// register.h: offers every behaviour of the shipped game to the screen files.
#pragma once

#include "game/screen_names.h"

namespace engine {
class BehaviourRegistry;
}

namespace game {

/// Every subsystem's behaviours, in one call.
void RegisterBehaviours(engine::BehaviourRegistry& registry);

/// The screen the game starts at.
inline constexpr const char* kFirstScreen = screens::kMainMenu;

}  // namespace game
