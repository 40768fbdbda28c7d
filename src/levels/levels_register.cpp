// levels_register.cpp: the Levels mode's behaviours.
#include "levels/levels_register.h"

#include "engine/behaviour.h"

namespace game {

void RegisterLevels(engine::BehaviourRegistry& /*registry*/) {}

}  // namespace game
