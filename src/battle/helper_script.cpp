// helper_script.cpp: the power-up and the two scenery behaviours beside it.
#include "battle/helper_script.h"

#include "battle/battle_controller.h"
#include "engine/clip.h"
#include "engine/components.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/screen.h"
#include "engine/settings.h"
#include "game/object_names.h"
#include "game/settings_keys.h"

namespace game {

void HelperScript::Create()
{
    currentAnimation = &RequireOwn<engine::ClipPlayer>();
    audioData = &RequireOwn<engine::AudioSource>();
}

void HelperScript::ClickHelper()
{
    if (SoundOn(GetSettings())) audioData->Play();
    // Power-ups rise only in survival; they work for its controller alone, and only before the cut:
    // the run ends there, so a heart taken during the fall must not revive it.
    BattleController* survival = ControllerPlaying(GetScreen(), BattleMode::Survival);
    if (survival && !survival->RopeCut()) {
        switch (HelperType) {
        case 3: survival->AddHealth(); break;
        case 2: survival->KillAllEnemies(); break;
        case 1: survival->IncreaseScore(5, true); break;
        default: break;
        }
    }
    currentAnimation->Stop();
    Object().SetAnchoredY(defaultYPosition);
}

void CloudAnimationScript::StartCloudAnimation2()
{
    if (isStarted) return;
    isStarted = true;
    Require<engine::ClipPlayer>(objects::kMovingClouds2).Play();
}

void SlashingRainScript::OnPointerClick()
{
    engine::GameObject* ninjas = Find(objects::kNinjas);
    if (!ninjas) return;
    for (const auto& child : ninjas->Children()) {
        // Above the rope line only: -4.5 world units is just below the samurai's feet.
        if (child->WorldPosition().y <= -4.5f) continue;
        GetLog().Line(child->name);
        if (engine::GameObject* target = Find(child->name)) GetScreen().Click(*target);
    }
}

}  // namespace game
