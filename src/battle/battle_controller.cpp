// battle_controller.cpp: which controller the actors report to, by the "GameMode" setting.
#include "battle/battle_controller.h"

#include "engine/behaviour.h"
#include "engine/object.h"
#include "engine/screen.h"
#include "game/object_names.h"
#include "game/settings_keys.h"

namespace game {

// Maps the "GameMode" string to the battle that a kill or a strike reports to, then finds the
// controller on the "Scene" object and returns it only while it is enabled and plays that battle,
// so callers must handle null.
BattleMode KillRecipient(std::string_view gameMode)
{
    if (gameMode == modes::kLevels) return BattleMode::Levels;
    if (gameMode == modes::kHowToPlay) return BattleMode::HowToPlay;
    if (gameMode == modes::kHowToPlayLevels) return BattleMode::HowToPlayLevels;
    return BattleMode::Survival;
}

BattleMode StrikeRecipient(std::string_view gameMode)
{
    return gameMode == modes::kLevels ? BattleMode::Levels : BattleMode::Survival;
}

BattleController* ControllerPlaying(const engine::Screen& screen, BattleMode mode)
{
    return ControllerOnScreen().Playing(screen, mode);
}

BattleController* ControllerOnScreen::Playing(const engine::Screen& screen, BattleMode mode)
{
    if (!found) {
        engine::GameObject* scene = screen.Find(objects::kScene);
        controller = scene ? scene->Get<BattleController>() : nullptr;
        // BattleController does not derive from Behaviour, so this casts across to the object's
        // other base; a null controller gives null, which the return tests first.
        behaviour = dynamic_cast<const engine::Behaviour*>(controller);
        // Set even when the search found nothing, so a miss is remembered too; one instance must
        // stay with one screen.
        found = true;
    }
    // A controller stopped for a missing object takes no more calls.
    return controller && behaviour->enabled && controller->Mode() == mode ? controller : nullptr;
}

}  // namespace game
