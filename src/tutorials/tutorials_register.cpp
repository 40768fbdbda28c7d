// tutorials_register.cpp: the lesson controllers.
#include "engine/behaviour.h"
#include "game/register.h"

namespace game {

void RegisterTutorials(engine::BehaviourRegistry&) {}

}  // namespace game
