// tutorials_register.cpp: the lesson controllers.
#include "engine/behaviour.h"
#include "tutorials/tutorials_register.h"
#include "tutorials/how_to_play_script.h"

namespace game {

void RegisterTutorials(engine::BehaviourRegistry& registry)
{
    registry.Add<HowToPlayScript>("HowToPlayScript").Op("Play", &HowToPlayScript::Play);
}

}  // namespace game
