// game_script.h: the survival battle's controller on "Scene": countdown, pace, waves, power-ups,
// score and hearts.
#pragma once

#include <array>
#include <cstdint>

#include "battle/rope_display.h"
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

class NinjaScript;

class GameScript : public engine::Behaviour {
public:
    void Create() override;
    /// The pacing rule: runs every frame, also while paused.
    void Update() override;

    /// Seconds of game time the spawner waits after sending a ninja; rewritten every frame by the pace.
    float RepeatTime = 2;
    /// Points from kills; drives the pace and the waves.
    std::int32_t Score = 0;
    engine::Random random;
    /// Hearts left; the ninjas lower it when a strike lands, `AddHealth` raises it.
    std::int32_t HitsLeft = 3;
    /// Points from power-ups; they count in `TotalScore` only.
    std::int32_t ExtraScore = 0;

    /// The score shown and the score of the run.
    std::int32_t TotalScore() const { return Score + ExtraScore; }

    /// Credits points: (1, false) for a kill, (5, true) for the five-point power-up.
    void IncreaseScore(std::int32_t score, bool isExtra);
    /// Gives back one heart.
    void AddHealth();
    /// Kills every moving ninja, crediting nothing.
    void KillAllEnemies();

    std::int32_t CurrentWave() const { return currentWave; }
    float FlagsRepeatTime() const { return flagsRepeatTime; }
    bool PauseFlags() const { return pauseFlags; }

private:
    void NinjaAttack();
    bool CheckIfEnemiesAreVisible() const;
    engine::Sequence StartCountdown(float countdownValue);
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
    RopeImages rope;  // mainRope, wornRope1, wornRope2
    float currentCountdown = 0;
    engine::GameObject* countdownText = nullptr;
    engine::AudioSource* audioData = nullptr;
    engine::SoundClip counterSound;
    engine::SoundClip beepSound;
    /// The four ninjas, in the spawner's order and in the sweep order of kill-all.
    std::array<NinjaScript*, 4> spawnOrder{};
    std::array<NinjaScript*, 4> sweepOrder{};
};

/// The pace for a kill score: seconds between two ninjas.
float SurvivalRepeatTime(std::int32_t score, float current);

}  // namespace game
