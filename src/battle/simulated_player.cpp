// simulated_player.cpp: picks its target the way a sharp player would, and taps the target's hit box.
#include "battle/simulated_player.h"

#include <limits>
#include <string>

#include "battle/ninja_script.h"
#include "engine/clip.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/screen.h"
#include "engine/synthetic_input.h"
#include "game/object_names.h"

namespace game {

namespace {

/// The rating prompt's dismiss operation.
constexpr const char* kPromptClose = "Hide";

/// Game seconds until the ninja's strike; negative once it has begun.
double TimeToStrike(const engine::ClipPlayer& clip)
{
    const engine::ClipData* data = clip.CurrentData();
    if (!data) return 0;
    for (const auto& event : data->events)
        if (event.operation == "PlayAttackAnimation") return event.time - clip.ClipTime();
    return std::numeric_limits<double>::max();  // a lesson leap never strikes
}

std::optional<engine::Vec2> InReach(const engine::GameObject& box)
{
    const engine::Vec2 centre = box.CanvasCentre();
    if (!box.GetScreen().RootRect().Contains(centre)) return std::nullopt;
    return centre;
}

}  // namespace

bool SimulatedPlayer::Look(engine::Engine& engine)
{
    engine::Screen& screen = *engine.CurrentScreen();
    for (std::size_t i = 0; i < attackers.size(); ++i) {
        const std::string name = objects::kNinjasInSweepOrder[i];
        engine::GameObject* object = screen.Find(name);
        if (!object || !object->Get<NinjaScript>()) return false;
        attackers[i] = {object->Get<NinjaScript>(), object->Get<engine::ClipPlayer>(), screen.Find(name + "Hitbox")};
    }
    engine::GameObject* helper = screen.Find(objects::kHelper);
    helperRise = helper ? helper->Get<engine::ClipPlayer>() : nullptr;
    helperHitBox = screen.Find(objects::kHelperHitBox);
    return true;
}

bool SimulatedPlayer::ClosePrompt(engine::Engine& engine)
{
    const auto close = engine::ButtonCentre(engine, kPromptClose);
    if (!close || !engine::kCanvasRect.Contains(*close)) return false;  // closed prompts wait out of view
    engine::TouchCanvasPoint(engine, *close, true, true);
    ++taps;
    return true;
}

void SimulatedPlayer::BeforeFrame(engine::Engine& engine)
{
    if (!engine.CurrentScreen() || engine.Overlay()) return;
    if (engine.ScreenLoads() != screenLoads) {
        screenLoads = engine.ScreenLoads();
        lastTap = -1e9;
        lastTarget = nullptr;
        battle = Look(engine);
    }
    const double now = engine.GetTime().gameTime;
    if (!battle) {
        if (now - lastTap >= reaction && ClosePrompt(engine)) lastTap = now;
        return;
    }
    if (now - lastTap < kFollowUpSeconds) return;

    std::optional<engine::Vec2> target;
    const NinjaScript* chosen = nullptr;
    double nearest = std::numeric_limits<double>::infinity();  // a lesson leap, which never strikes, still counts
    bool ninjaWaits = false;
    for (const Attacker& a : attackers) {
        const NinjaScript& ninja = *a.ninja;
        if (!ninja.IsNinjaMoving || !ninja.CanBeKilled()) continue;
        if (ninja.Kind() == NinjaType::Friendly && !careless) continue;  // it never strikes; a tap costs a star
        if (!a.clip || !a.clip->IsPlaying()) continue;                   // dying, not attacking
        ninjaWaits = true;
        if (now - ninja.AttackStartTime() < reaction) continue;
        // The second cut of a double-hit ninja follows the first quickly; any other tap needs a reaction.
        const bool followUp =
            &ninja == lastTarget && ninja.Kind() == NinjaType::DoubleHit && ninja.HitsCountLeft() == 1;
        if (now - lastTap < (followUp ? kFollowUpSeconds : reaction)) continue;
        const auto point = a.hitBox ? InReach(*a.hitBox) : std::nullopt;
        const double strike = TimeToStrike(*a.clip);
        if (point && strike < nearest) {
            nearest = strike;
            target = point;
            chosen = &ninja;
        }
    }
    if (!target && !ninjaWaits && now - lastTap >= reaction && helperHitBox && helperRise && helperRise->IsPlaying())
        target = InReach(*helperHitBox);
    if (!target) return;
    engine::TouchCanvasPoint(engine, *target, true, true);
    lastTap = now;
    lastTarget = chosen;
    ++taps;
}

}  // namespace game
