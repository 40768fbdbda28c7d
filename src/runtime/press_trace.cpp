// press_trace.cpp: the ninjas' state is read just before the frame that takes the press, as the hand
// saw it.
#include "runtime/press_trace.h"

#include <string>

#include "battle/key_controls.h"
#include "battle/ninja_script.h"
#include "engine/clip.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/screen.h"
#include "game/object_names.h"

namespace game {

namespace {

using Kind = engine::InputEvent::Kind;

}  // namespace

// Follows four ninjas through a played-back battle and records when each press came, how quickly
// it answered a leap and where a tap landed. BeforeFrame drives it: a changed screen-load count
// makes Look fetch the object pointers afresh, then leaps are updated, then the presses are
// matched through Target. The kept pointers belong to one loaded screen, so they are used only
// after that count has been compared.
bool PressWatcher::Attacking(std::size_t i) const
{
    const NinjaScript& ninja = *ninjas[i];
    return ninja.IsNinjaMoving && ninja.CanBeKilled() && clips[i] && clips[i]->IsPlaying();
}

bool PressWatcher::Look(engine::Engine& engine)
{
    engine::Screen& screen = *engine.CurrentScreen();
    for (std::size_t i = 0; i < ninjas.size(); ++i) {
        const std::string name = objects::kNinjasInSweepOrder[i];
        const engine::GameObject* object = screen.Find(name);
        // One ninja missing makes the screen no battle, and the half-filled arrays then go unused.
        // Clips and hit boxes may be null; they are checked where they are used.
        if (!object || !object->Get<NinjaScript>()) return false;
        ninjas[i] = object->Get<NinjaScript>();
        clips[i] = object->Get<engine::ClipPlayer>();
        hitBoxes[i] = screen.Find(name + "Hitbox");
    }
    leaps.fill({});
    return true;
}

int PressWatcher::Target(const ReplayInput& press) const
{
    if (press.kind == Kind::KeyDown) {
        for (const auto& spot : KeyControls::kSpots) {
            if (press.key != spot.key && press.key != spot.padButton) continue;
            for (std::size_t i = 0; i < ninjas.size(); ++i)
                if (objects::kNinjasInSweepOrder[i] == std::string(spot.ninja) && Attacking(i))
                    return static_cast<int>(i);
        }
        return -1;
    }
    for (std::size_t i = 0; i < ninjas.size(); ++i)  // the order the battle asks its hit boxes in
        if (hitBoxes[i] && Attacking(i) && hitBoxes[i]->CanvasBounds().Contains(press.canvas))
            return static_cast<int>(i);
    return -1;
}

void PressWatcher::BeforeFrame(engine::Engine& engine, std::span<const ReplayInput> inputs, double seconds)
{
    if (!engine.CurrentScreen()) return;
    if (engine.ScreenLoads() != screenLoads) {
        screenLoads = engine.ScreenLoads();
        battle = Look(engine);
    }
    if (!battle) return;
    const double now = engine.GetTime().gameTime;
    for (std::size_t i = 0; i < ninjas.size(); ++i) {
        if (!Attacking(i)) continue;
        Leap& leap = leaps[i];
        // A different attack start time means a new leap, which clears the view time and the
        // answer of the last one.
        if (leap.start != ninjas[i]->AttackStartTime()) leap = {ninjas[i]->AttackStartTime(), -1, false};
        if (leap.inView < 0 && hitBoxes[i] && hitBoxes[i]->GetScreen().RootRect().Contains(hitBoxes[i]->CanvasCentre()))
            leap.inView = now;
    }
    // Presses come after the leap update, so one made in the very frame a ninja comes into view
    // counts as a reaction of 0.
    for (const ReplayInput& in : inputs) {
        if (in.focus || in.view ||
            (in.kind != Kind::TouchDown && in.kind != Kind::MouseDown && in.kind != Kind::KeyDown))
            continue;
        // Recorded before the target is looked up, so presses that hit nothing still count towards
        // rate and rhythm.
        trace.pressTimes.push_back(seconds);
        const int target = Target(in);
        if (target < 0) continue;
        const auto i = static_cast<std::size_t>(target);
        // Only the first press on a leap is a reaction: in view at 12.0, taps at 12.3 and 12.4
        // give one reaction of 0.3 but two offsets.
        if (Leap& leap = leaps[i]; !leap.answered && leap.inView >= 0) {
            leap.answered = true;
            trace.reactions.push_back(now - leap.inView);
        }
        if (in.kind == Kind::KeyDown) continue;
        // No null check is needed, because Target returns a tap's ninja only when its hit box
        // exists.
        const engine::Rect box = hitBoxes[i]->CanvasBounds();
        if (box.Width() <= 0 || box.Height() <= 0) continue;
        const engine::Vec2 centre = box.Center();
        // On a box 80 wide centred at x 200, a tap at 220 gives 0.5.
        trace.offsets.push_back(
            {(in.canvas.x - centre.x) / (box.Width() / 2), (in.canvas.y - centre.y) / (box.Height() / 2)});
    }
}

}  // namespace game
