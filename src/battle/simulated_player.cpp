// simulated_player.cpp: picks its target the way a sharp player would, and taps the target's hit box.
#include "battle/simulated_player.h"

#include <limits>
#include <string>

#include "battle/battle_objects.h"
#include "battle/ninja_script.h"
#include "engine/clip.h"
#include "engine/engine.h"
#include "engine/headless/input_script.h"
#include "engine/object.h"
#include "engine/screen.h"

namespace game {

namespace {

/// Game seconds until the ninja's strike; negative once it has begun.
double TimeToStrike(engine::Engine& engine, const engine::ClipPlayer& clip)
{
    const auto data = engine.GetResources().Clip(clip.CurrentClip());
    if (!data) return 0;
    for (const auto& event : data->events)
        if (event.operation == "PlayAttackAnimation") return event.time - clip.ClipTime();
    return std::numeric_limits<double>::max();  // a lesson leap never strikes
}

std::optional<engine::Vec2> InReach(const engine::GameObject& box)
{
    const engine::Vec2 centre = box.CanvasMatrix().Apply(box.LocalRect().Center());
    if (!engine::kCanvasRect.Contains(centre)) return std::nullopt;
    return centre;
}

}  // namespace

void SimulatedPlayer::BeforeFrame(engine::Engine& engine)
{
    engine::Screen* screen = engine.CurrentScreen();
    if (!screen || engine.Overlay()) return;
    if (engine.ScreenLoads() != screenLoads) {
        screenLoads = engine.ScreenLoads();
        lastTap = -1e9;
    }
    const double now = engine.GetTime().gameTime;
    if (now - lastTap < reaction) return;

    std::optional<engine::Vec2> target;
    double nearest = std::numeric_limits<double>::max();
    bool ninjaWaits = false;
    for (const char* name : objects::kNinjasInSweepOrder) {
        engine::GameObject* object = screen->Find(name);
        NinjaScript* ninja = object ? object->Get<NinjaScript>() : nullptr;
        if (!ninja || !ninja->IsNinjaMoving || !ninja->CanBeKilled() || ninja->Kind() == NinjaType::Friendly) continue;
        const auto* clip = object->Get<engine::ClipPlayer>();
        if (!clip || !clip->IsPlaying()) continue;  // dying, not attacking
        ninjaWaits = true;
        if (now - ninja->AttackStartTime() < reaction) continue;
        engine::GameObject* box = screen->Find(std::string(name) + "Hitbox");
        const auto point = box ? InReach(*box) : std::nullopt;
        const double strike = TimeToStrike(engine, *clip);
        if (point && strike < nearest) {
            nearest = strike;
            target = point;
        }
    }
    if (!target && !ninjaWaits) {
        engine::GameObject* helper = screen->Find(objects::kHelper);
        engine::GameObject* box = screen->Find(objects::kHelperHitBox);
        const auto* rise = helper ? helper->Get<engine::ClipPlayer>() : nullptr;
        if (box && rise && rise->IsPlaying()) target = InReach(*box);
    }
    if (!target) return;
    engine::TouchCanvasPoint(engine, *target, true, true);
    lastTap = now;
    ++taps;
}

}  // namespace game
