// helper_script.h: the power-up: five extra points, kill all, or one heart back.
#pragma once

#include <cstdint>

#include "engine/behaviour.h"

namespace engine {
class AudioSource;
class ClipPlayer;
}  // namespace engine

namespace game {

class BattleController;

class HelperScript : public engine::Behaviour {
public:
    void Create() override;

    /// 1 = five extra points, 2 = kill all, 3 = one heart back; any other value has no effect.
    std::int32_t HelperType = 0;

    /// A tap on "helperHitBox": applies the kind while the rope holds, and puts the power-up away.
    void ClickHelper();

private:
    float defaultYPosition = -400;
    engine::ClipPlayer* currentAnimation = nullptr;
    engine::AudioSource* audioData = nullptr;
};

/// Starts the second layer of moving clouds, once.
class CloudAnimationScript : public engine::Behaviour {
public:
    bool isStarted = false;
    void StartCloudAnimation2();
};

/// A touch on its object becomes a pointer click on each child of "Ninjas" above the rope line.
class SlashingRainScript : public engine::Behaviour {
public:
    bool ReceivesPointerClicks() const override { return true; }
    void OnPointerClick() override;
};

}  // namespace game
