// demo_script.h: the demo screen's controller, which exercises every engine feature for the SDL tests
// and benchmarks; not part of the shipped game.
#pragma once

#include "engine/behaviour.h"

namespace game {

class DemoScript : public engine::Behaviour {
public:
    void Create() override;
    void Update() override;

    /// Bound to the demo's button: plays the spin clip on the figure.
    void Spin();
    /// A clip event: greets from the title.
    void Greet();

    int Ticks = 0;

private:
    engine::Sequence CountUp();

    engine::GameObject* title = nullptr;
    engine::GameObject* figure = nullptr;
};

/// Offers the demo behaviour to the demo screen; tests and benchmarks add it beside the game's own.
void RegisterDemo(engine::BehaviourRegistry& registry);

}  // namespace game
