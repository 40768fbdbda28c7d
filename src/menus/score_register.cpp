// score_register.cpp: the score screen's behaviours.
#include "engine/behaviour.h"
#include "game/register.h"
#include "menus/score_screen_script.h"

namespace game {

// Registers the score screen's behaviour alone, under the same name and with the same operations
// as RegisterMenus uses.
void RegisterScoreScreen(engine::BehaviourRegistry& registry)
{
    registry.Add<ScoreScreenScript>("ScoreScreenScript")
        .Op("Replay", &ScoreScreenScript::Replay)
        .Op("Home", &ScoreScreenScript::Home);
}

}  // namespace game
