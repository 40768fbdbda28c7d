// game_script.h: the survival battle's controller on "Scene": countdown, pace, waves, power-ups,
// score and hearts.
#pragma once

#include <cstdint>

#include "battle/battle_controller.h"
#include "battle/battle_field.h"
#include "battle/opening_count.h"
#include "engine/behaviour.h"
#include "engine/random.h"
#include "engine/resources.h"

namespace engine {
class AudioSource;
class ClipPlayer;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class GameScript : public engine::Behaviour, public BattleController, private OpeningCount::Events {
public:
    void Create() override;
    /// The pacing rule: runs every frame, also while paused.
    void Update() override;

    engine::Random random;

    BattleMode Mode() const override { return BattleMode::Survival; }
    void IncreaseScore(std::int32_t score, bool isExtra) override;
    void AddHealth() override { field.AddHealth(HitsLeft); }
    void KillAllEnemies() override { field.KillAllEnemies(); }

    std::int32_t CurrentWave() const { return currentWave; }
    float FlagsRepeatTime() const { return flagsRepeatTime; }
    bool PauseFlags() const { return pauseFlags; }

private:
    void NinjaAttack();
    bool CheckIfEnemiesAreVisible() const { return field.AnyNinjaMoving(); }
    /// Survival's count logs each step ("COUR 2") and slides the wave banner in at zero.
    void OnCountStep(float left) override;
    void OnCountZero() override;
    engine::Sequence SendNinja();
    engine::Sequence ShowRandomHalper();

    std::int32_t waveTwoScore = 0;
    std::int32_t waveThreeScore = 0;
    std::int32_t waveFourScore = 0;
    std::int32_t currentWave = 1;
    engine::Text* waveText = nullptr;
    bool pauseOnGameStart = true;
    bool pauseFlagsOnGameStart = true;
    bool pauseFlags = false;
    engine::GameObject* scoreText = nullptr;
    engine::ClipPlayer* wavePaletteAnimation = nullptr;
    engine::GameObject* helper = nullptr;
    engine::GameObject* helperRect = nullptr;
    float flagsRepeatTime = 12;
    OpeningCount openingCount;
    /// The ninjas, the rope and the hearts.
    BattleField field;
};

/// The pace for a kill score: seconds between two ninjas.
float SurvivalRepeatTime(std::int32_t score, float current);

}  // namespace game
