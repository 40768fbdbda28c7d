// simulated_player.h: a quick finger for headless runs (`--bot MS`): it taps the attacking ninja whose
// strike is nearest, through the real input path, no sooner than its reaction time allows; it leaves
// friendly ninjas alone (a careless one taps them too), taps a double-hit ninja until it dies, and
// closes the rating prompt when one opens.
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
    /// `reactionSeconds`: the least time from an attack's start to the tap on it, and between two taps.
    /// `careless`: taps every attacker, friendly ninjas included.
    explicit SimulatedPlayer(double reactionSeconds, bool careless = false)
        : reaction(reactionSeconds), careless(careless)
    {
    }

    /// Looks at the loaded screen and, when a tap is due, pushes it into the engine's input for the
    /// coming frame. Call before every frame.
    void BeforeFrame(engine::Engine& engine);

    int Taps() const { return taps; }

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
    int screenLoads = -1;
    int taps = 0;
};

}  // namespace game
