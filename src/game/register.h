// register.h: offers every behaviour of the game to the screen files, subsystem by subsystem.
#pragma once

#include "menus/screen_names.h"

namespace engine {
class BehaviourRegistry;
}

namespace game {

/// Everything below, in one call.
void RegisterBehaviours(engine::BehaviourRegistry& registry);

void RegisterBattle(engine::BehaviourRegistry& registry);
void RegisterMenus(engine::BehaviourRegistry& registry);
void RegisterScoreScreen(engine::BehaviourRegistry& registry);
void RegisterTutorials(engine::BehaviourRegistry& registry);

/// The screen the game starts at.
inline constexpr const char* kFirstScreen = screens::kMainMenu;

}  // namespace game
