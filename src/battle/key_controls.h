// key_controls.h: the battle on a keyboard or a gamepad. Each key becomes a tap through the same input
// path a finger takes: D F J K (or the pad's LB LT RT RB) tap the four attack spots, left high, left
// low, right low, right high; Space (or X, Y) taps the power-up; P (or Start) taps pause, and resume
// while paused. Taps stay the way to play on a phone.
#pragma once

#include <array>
#include <optional>

#include "engine/behaviour.h"
#include "engine/math.h"

namespace engine {
class GameObject;
}

namespace game {

class CheckClicks;
class NinjaScript;

class KeyControls : public engine::Behaviour {
public:
    struct Spot {
        const char* key;
        const char* padButton;
        const char* ninja;
        /// The ninja's hit box when it strikes, tapped when that ninja is not on its way.
        engine::Vec2 strike;
    };
    static const std::array<Spot, 4> kSpots;

    void Create() override;
    /// Queues this frame's key taps; the next frame's input takes them.
    void Update() override;

private:
    /// The keys that went down, answered: apart, so that the frames without a key stay short.
    [[gnu::noinline]] void AnswerKeys();
    std::optional<engine::Vec2> SpotPoint(std::size_t spot) const;
    bool InView(engine::Vec2 point) const;

    std::array<NinjaScript*, 4> ninjas{};
    std::array<engine::GameObject*, 4> hitBoxes{};
    engine::GameObject* helperHitBox = nullptr;
    CheckClicks* checkClicks = nullptr;
};

}  // namespace game
