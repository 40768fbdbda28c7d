// simulated_player.h: a quick finger for headless runs (`--bot MS`): it taps the attacking ninja whose
// strike is nearest, through the real input path, no sooner than its reaction time allows.
#pragma once

namespace engine {
class Engine;
}

namespace game {

class SimulatedPlayer {
public:
    /// `reactionSeconds`: the least time from an attack's start to the tap on it, and between two taps.
    explicit SimulatedPlayer(double reactionSeconds) : reaction(reactionSeconds) {}

    /// Looks at the loaded screen and, when a tap is due, pushes it into the engine's input for the
    /// coming frame. Call before every frame.
    void BeforeFrame(engine::Engine& engine);

    int Taps() const { return taps; }

private:
    double reaction;
    double lastTap = -1e9;  // game seconds
    int screenLoads = -1;
    int taps = 0;
};

}  // namespace game
