// game_level_script.h: the level battle's controller on "Scene": loads the level, counts down, sends
// ninjas at the level's pace and of the level's kinds, and ends a won level with its stars.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "battle/battle_controller.h"
#include "battle/battle_field.h"
#include "battle/ninja_type.h"
#include "battle/opening_count.h"
#include "engine/behaviour.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "levels/level_records.h"

namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine

namespace game {

class GameLevelScript : public engine::Behaviour, public BattleController {
public:
    void Create() override;
    /// The pace from the level's marks: runs every frame, also while paused, once a level is loaded.
    void Update() override;

    engine::Random random;
    /// The level being played; empty when its definition could not be loaded.
    std::optional<LevelDetails> currentLevelDetails;
    /// Stars the player still holds: 3, one fewer for each hit while 2 or more.
    std::int32_t currentLevelStars = 3;

    BattleMode Mode() const override { return BattleMode::Levels; }
    /// Counts a kill towards the level's target (`isExtra` is ignored); reaching it ends the level.
    void IncreaseScore(std::int32_t score, bool isExtra) override;
    void AddHealth() override { field.AddHealth(HitsLeft); }
    void KillAllEnemies() override { field.KillAllEnemies(); }
    void LoseStar() override
    {
        if (currentLevelStars >= 2) currentLevelStars -= 1;
    }
    bool AllowsZigzag() const override { return !currentLevelDetails || currentLevelDetails->allowZigzag; }

private:
    engine::Sequence SendNinja();
    engine::Sequence FinishLevel();
    void NinjaAttack();

    bool pauseOnGameStart = true;
    engine::GameObject* scoreText = nullptr;
    OpeningCount openingCount;
    SpeedDetails currentLevelSpeedDetails;
    engine::GameObject* levelFinishedText = nullptr;
    /// The ninjas, the rope and the hearts.
    BattleField field;
};

/// The pace for `score` under a level's marks: the first mark that applies gives its `gameSpeed`;
/// when none applies the pace stays `current`.
float LevelRepeatTime(const SpeedDetails& speed, std::int32_t score, float current);

/// The kind of the next attacker: friendly by a one-in-N draw when the level allows them (double-hit
/// ninjas are then never drawn), else double-hit by its own one-in-N draw when allowed, else normal.
NinjaType DrawNinjaKind(engine::Random& random, const LevelDetails& level);
/// Every kind `DrawNinjaKind` can draw for `level`.
std::vector<NinjaType> NinjaKindsDrawn(const LevelDetails& level);

}  // namespace game
