// tutorials_register.cpp: the lesson controllers.
#include "tutorials/tutorials_register.h"

#include "engine/behaviour.h"
#include "tutorials/how_to_play_levels_script.h"
#include "tutorials/how_to_play_script.h"

namespace game {

// Play is LessonScript's own, inherited by both classes, so one body serves both operations; the
// screen it opens comes from each lesson's plan.
void RegisterTutorials(engine::BehaviourRegistry& registry)
{
    registry.Add<HowToPlayScript>("HowToPlayScript").Op("Play", &HowToPlayScript::Play);
    registry.Add<HowToPlayLevelsScript>("HowToPlayLevelsScript").Op("Play", &HowToPlayLevelsScript::Play);
}

}  // namespace game
