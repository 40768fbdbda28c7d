// score_register.cpp: the score screen's behaviours.
#include "engine/behaviour.h"
#include "game/register.h"

namespace game {

void RegisterScoreScreen(engine::BehaviourRegistry&) {}

}  // namespace game
