// demo_script.cpp: a timed count, a clip on demand and a skeleton that swings on each tap.
#include "demo/demo_script.h"

#include "engine/clip.h"
#include "engine/components.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/skeleton.h"

namespace game {

// Looks both objects up once and starts the count. Either may be missing, so the other methods
// check for null before using them.
void DemoScript::Create()
{
    title = Find("Title");
    figure = Find("Figure");
    Start(CountUp());
}

void DemoScript::Update()
{
    if (!GetInput().PrimaryPointerDown() || !figure) return;
    if (auto* skeleton = figure->Get<engine::Skeleton>()) skeleton->SetAnimation(0, "swing", false);
}

void DemoScript::Spin()
{
    if (auto* player = figure ? figure->Get<engine::ClipPlayer>() : nullptr) player->Play("DemoSpin");
    // The sound sits on the script's own object, not on the figure, so it plays even without one.
    if (auto* sound = Object().Get<engine::AudioSource>()) sound->Play();
}

void DemoScript::Greet()
{
    if (auto* text = title ? title->Get<engine::Text>() : nullptr) text->text = "Ropeguard";
}

engine::Sequence DemoScript::CountUp()
{
    // Has no end of its own: it counts once per wait for as long as it is resumed.
    for (;;) {
        co_await engine::Wait(1);
        // Counts even when there is no title to show it.
        ++Ticks;
        if (auto* text = title ? title->Get<engine::Text>() : nullptr) text->text = "Ticks " + std::to_string(Ticks);
    }
}

void RegisterDemo(engine::BehaviourRegistry& registry)
{
    // Buttons and clip events call these methods by the names given here.
    registry.Add<DemoScript>("DemoScript").Op("Spin", &DemoScript::Spin).Op("Greet", &DemoScript::Greet);
}

}  // namespace game
