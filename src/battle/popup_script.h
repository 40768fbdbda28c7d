// popup_script.h: the pause popup: resume after a "2", "1" countdown in real time, or leave the battle.
#pragma once

#include <cstdint>

#include "engine/behaviour.h"

namespace engine {
class GameObject;
}

namespace game {

class CheckClicks;

class PopupScript : public engine::Behaviour {
public:
    void Create() override;
    /// The resume countdown, in real time: it runs while the time scale is 0.
    void Update() override;

    void Play();
    void Replay();
    void ReplayLevels();
    void Home();
    void LevelsMenu();

private:
    /// The resume countdown's step: apart, so that the frames of a running battle stay short.
    [[gnu::noinline]] void CountDown();
    void Leave(const char* screen);

    engine::GameObject* countdownText = nullptr;
    engine::GameObject* pausePopup = nullptr;
    CheckClicks* checkClicks = nullptr;
    std::int32_t oldTimeValue = 0;
    std::int32_t pauseGameCounter = 1;
    bool continueGame = false;
};

}  // namespace game
