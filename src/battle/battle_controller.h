// battle_controller.h: the role that the controller on a battle screen's "Scene" plays for the actors:
// the score, the hearts, the operations they call, and the one rule that picks the controller by mode.
#pragma once

#include <cstdint>
#include <string_view>

namespace engine {
class Behaviour;
class Screen;
}  // namespace engine

namespace game {

/// The battles the game has; each controller plays one and writes its name to "GameMode" at start.
enum class BattleMode { Survival, Levels, HowToPlay, HowToPlayLevels };

class BattleController {
public:
    virtual ~BattleController() = default;

    /// Seconds of game time the spawner waits after sending a ninja; rewritten every frame by the pace.
    float RepeatTime = 2;
    /// Points from kills; drives the pace (and, in levels, the target).
    std::int32_t Score = 0;
    /// Hearts left; a landed strike lowers it, `AddHealth` raises it.
    std::int32_t HitsLeft = 3;
    /// Points from power-ups; they count in `TotalScore` only.
    std::int32_t ExtraScore = 0;

    /// The score shown and the score of the battle.
    std::int32_t TotalScore() const { return Score + ExtraScore; }
    /// The last heart is gone: the samurai is falling and the battle is over, whatever still flies.
    bool RopeCut() const { return HitsLeft <= 0; }
    /// Seconds left on the running start countdown (whole steps of 1).
    float CurrentCountdown() const { return currentCountdown; }

    /// The battle this controller plays.
    virtual BattleMode Mode() const = 0;
    /// Credits points: (1, false) for a kill, (5, true) for the five-point power-up.
    virtual void IncreaseScore(std::int32_t score, bool isExtra) = 0;
    /// Gives back one heart; the lessons, which show no power-ups, only count it.
    virtual void AddHealth() { HitsLeft += 1; }
    /// Kills every moving ninja, crediting nothing; the lessons have nobody to sweep.
    virtual void KillAllEnemies() {}
    /// A landed strike or a tapped friendly ninja in levels costs a star (never below one).
    virtual void LoseStar() {}
    /// Whether an attack may take its zigzag clip; only a level can forbid it.
    virtual bool AllowsZigzag() const { return true; }

protected:
    float currentCountdown = 0;
};

/// The battle a kill is credited to under a "GameMode" value: "Levels", "HowToPlay" and
/// "HowToPlayLevels" name theirs, any other value means survival.
BattleMode KillRecipient(std::string_view gameMode);
/// The battle a landed strike is charged to: the level's in "Levels", survival's otherwise (a lesson,
/// whose ninja should never strike, has nobody to charge).
BattleMode StrikeRecipient(std::string_view gameMode);
/// The controller on the screen's "Scene" when it plays `mode`; null when the screen carries another.
BattleController* ControllerPlaying(const engine::Screen& screen, BattleMode mode);

/// The same answer for an actor that asks often (a ninja, at each leap and kill): a screen's objects
/// stay as they are built, so the controller is found the first time and only its state asked after.
class ControllerOnScreen {
public:
    BattleController* Playing(const engine::Screen& screen, BattleMode mode);

private:
    bool found = false;
    BattleController* controller = nullptr;
    const engine::Behaviour* behaviour = nullptr;  // the same object
};

}  // namespace game
