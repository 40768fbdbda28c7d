// press_trace.h: what the presses of a played-back battle say of the hand that made them: how long
// after each leap it answered, where on the ninja it landed, and how often it pressed.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "engine/math.h"
#include "runtime/replay.h"

namespace engine {
class ClipPlayer;
class Engine;
class GameObject;
}  // namespace engine

namespace game {

class NinjaScript;

struct PressTrace {
    /// Game seconds from the moment a leaping ninja came into view (the middle of its hit box on the
    /// screen) to the first press that answered it (a tap on the ninja or its spot's key), one a leap.
    std::vector<double> reactions;
    /// Where taps on an attacking ninja landed: from its hit box's centre, in halves of its width and
    /// height (so -1 to 1 on the box).
    std::vector<engine::Vec2> offsets;
    /// Seconds of play (frames times the step, pauses included) of every press: taps, clicks, keys.
    std::vector<double> pressTimes;
};

/// Watches a battle being played back and traces its presses. Call `BeforeFrame` before every frame
/// with the inputs that frame takes (often none).
class PressWatcher {
public:
    /// `seconds`: the battle's time of play when the frame starts.
    void BeforeFrame(engine::Engine& engine, std::span<const ReplayInput> inputs, double seconds);
    const PressTrace& Trace() const { return trace; }

private:
    /// Finds the battle's ninjas on a newly loaded screen; false when it is not a battle.
    bool Look(engine::Engine& engine);
    /// The attacking ninja a press answers, or -1: the one under the tap, or the key's spot's.
    int Target(const ReplayInput& press) const;
    /// Ninja `i` is leaping at the samurai, its attack playing, and can be cut.
    bool Attacking(std::size_t i) const;

    PressTrace trace;
    int screenLoads = -1;
    bool battle = false;
    std::array<const NinjaScript*, 4> ninjas{};
    std::array<const engine::ClipPlayer*, 4> clips{};  // looked up once a screen, not every frame
    std::array<const engine::GameObject*, 4> hitBoxes{};
    // Each ninja's leap: its attack start, the game time it came into view (negative before), and
    // whether a press has answered it.
    struct Leap {
        double start = -1;
        double inView = -1;
        bool answered = false;
    };
    std::array<Leap, 4> leaps{};
};

}  // namespace game
