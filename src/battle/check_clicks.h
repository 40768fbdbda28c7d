// check_clicks.h: the battle's tap dispatcher on "Canvas": passes each new tap to the ninja and the
// power-up whose hit boxes lie under it, and holds the pause flag.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/behaviour.h"

namespace engine {
class GameObject;
}

namespace game {

class CheckClicks : public engine::Behaviour {
public:
    void Create() override;
    /// The tap dispatch: acts only in the frame a touch began.
    void Update() override;
    /// Losing focus (a call, another app) pauses the battle as the pause button does.
    void OnFocusChanged(bool focused) override;

    /// The battle is paused; taps are ignored.
    bool IsGamePaused = false;

    void PauseGame();

private:
    /// A tap's hit boxes asked and answered: apart, so that the frames without a tap stay short.
    [[gnu::noinline]] void TapAt(engine::Vec2 pointer);
    engine::Screen* raycaster = nullptr;
    engine::GameObject* ninjaRL = nullptr;
    engine::GameObject* ninjaRR = nullptr;
    engine::GameObject* ninjaLR = nullptr;
    engine::GameObject* ninjaLL = nullptr;
    engine::GameObject* helper = nullptr;
    engine::GameObject* pausePopup = nullptr;
    /// The hit boxes' places in the raycast: the ninjas' in the order they are asked, then the power-up's.
    /// The four ninjas' hit boxes' places in the raycast's order, in spawn order, and the power-up's last.
    std::array<std::vector<std::uint32_t>, 5> boxes;
};

}  // namespace game
