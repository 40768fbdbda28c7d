// simulated_player.h: a quick finger for headless runs (`--bot MS`): it taps the attacking ninja whose
// strike is nearest, through the real input path, no sooner than its reaction time allows; it leaves
// friendly ninjas alone (a careless one taps them too), cuts a double-hit ninja a second time as a
// quick follow-up, and closes the rating prompt when one opens.
#pragma once

#include <array>

namespace engine {
class ClipPlayer;
class Engine;
class GameObject;
}  // namespace engine

namespace game {

class NinjaScript;

class SimulatedPlayer {
public:
    /// `reactionSeconds`: the least time from an attack's start to the tap on it, and between two taps
    /// on different ninjas. `careless`: taps every attacker, friendly ninjas included.
    explicit SimulatedPlayer(double reactionSeconds, bool careless = false)
        : reaction(reactionSeconds), careless(careless)
    {
    }

    /// Looks at the loaded screen and, when a tap is due, pushes it into the engine's input for the
    /// coming frame. Call before every frame.
    void BeforeFrame(engine::Engine& engine);

    int Taps() const { return taps; }

    /// The least time between the two cuts of a double-hit ninja: the finger is already on it, so the
    /// second tap is a repeat, not a new reaction (a thumb repeats a tap in about 0.15 s).
    static constexpr double kFollowUpSeconds = 0.15;

private:
    struct Attacker {
        NinjaScript* ninja = nullptr;
        engine::ClipPlayer* clip = nullptr;
        engine::GameObject* hitBox = nullptr;
    };
    /// Finds the battle's actors on a newly loaded screen; false when it is not a battle screen.
    bool Look(engine::Engine& engine);
    /// Taps the close control of an open rating prompt; false when none is in view.
    bool ClosePrompt(engine::Engine& engine);

    double reaction;
    bool careless;
    bool battle = false;
    std::array<Attacker, 4> attackers{};
    engine::GameObject* helperHitBox = nullptr;
    engine::ClipPlayer* helperRise = nullptr;
    double lastTap = -1e9;  // game seconds
    const NinjaScript* lastTarget = nullptr;
    int screenLoads = -1;
    int taps = 0;
};

}  // namespace game
