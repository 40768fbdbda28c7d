// how_to_play_script.h: the survival lesson's battle controller on "Scene": one ninja, the instruction,
// the praise, the power-up page and the way into a real survival run.
#pragma once

#include <cstdint>

#include "battle/battle_controller.h"
#include "engine/behaviour.h"

namespace engine {
class GameObject;
}

namespace game {

class HowToPlayScript : public engine::Behaviour, public BattleController {
public:
    /// Writes "GameMode" = "HowToPlay", starts the silent two-second count and finds the lesson objects.
    void Create() override;

    BattleMode Mode() const override { return BattleMode::HowToPlay; }
    /// Credits a kill as the survival controller does, then praises it and starts the power-up page.
    /// The lesson ninja calls it with (1, false).
    void IncreaseScore(std::int32_t score, bool isExtra) override;
    /// Sends the lesson ninja "NinjaRR" on its lesson leap; called once, when the count reaches 0.
    void NinjaAttack();
    /// Bound to the touch-to-play control: the real survival run. Writes no setting.
    void Play();

    /// Counts `countdownValue` down in 1-second game-time steps, silently; at exactly 0 it sends the
    /// ninja and shows the instruction. A value that misses 0 ends without acting. The creation
    /// routine starts it once, with 2; the screen owns the sequence.
    engine::Sequence StartCountdown(float countdownValue);

private:
    /// Two seconds of praise, then the power-up page; three seconds later the touch-to-play control.
    engine::Sequence ShowHelpers();

    engine::GameObject* scoreText = nullptr;
    engine::GameObject* countdownText = nullptr;
    engine::GameObject* howToPlayBackground = nullptr;
    engine::GameObject* howToPlayText = nullptr;
    engine::GameObject* howToPlayHelpers = nullptr;
    engine::GameObject* killAllText = nullptr;
    engine::GameObject* plusFiveText = nullptr;
    engine::GameObject* plusHealthText = nullptr;
    engine::GameObject* touchToPlay = nullptr;
};

}  // namespace game
