// register.cpp: one place that lists the behaviour types of every subsystem.
#include "game/register.h"

#include "engine/behaviour.h"
#include "game/demo_script.h"

namespace game {

void RegisterBehaviours(engine::BehaviourRegistry& registry)
{
    registry.Add<DemoScript>("DemoScript").Op("Spin", &DemoScript::Spin).Op("Greet", &DemoScript::Greet);
    RegisterBattle(registry);
    RegisterMenus(registry);
    RegisterScoreScreen(registry);
    RegisterTutorials(registry);
}

}  // namespace game
