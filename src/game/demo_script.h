// demo_script.h: the demo screen's controller, which exercises every engine feature.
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

}  // namespace game
