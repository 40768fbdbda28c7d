// check_clicks.cpp: hit boxes by exact name ("Hitbox" for ninjas, "HitBox" for the power-up).
#include "battle/check_clicks.h"

#include <algorithm>

#include "battle/helper_script.h"
#include "battle/ninja_script.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/screen.h"
#include "game/object_names.h"

namespace game {

void CheckClicks::Create()
{
    raycaster = &GetScreen();
    ninjaRL = &Require(objects::kNinjaRL);
    ninjaRR = &Require(objects::kNinjaRR);
    ninjaLR = &Require(objects::kNinjaLR);
    ninjaLL = &Require(objects::kNinjaLL);
    helper = &Require(objects::kHelper);
    pausePopup = &Require(objects::kPausePopup);
    const char* names[] = {"NinjaRLHitbox", "NinjaRRHitbox", "NinjaLRHitbox", "NinjaLLHitbox", objects::kHelperHitBox};
    for (std::size_t i = 0; i < boxes.size(); ++i) boxes[i] = raycaster->RaycastSlots(names[i]);
}

void CheckClicks::Update()
{
    const auto pointer = GetInput().PrimaryPointerDown();
    if (!pointer || IsGamePaused || !raycaster) return;
    TapAt(*pointer);
}

void CheckClicks::TapAt(engine::Vec2 pointer)
{
    // Only the hit boxes are asked what a whole raycast would say of them, all before any tap acts.
    const engine::Vec2 at = GetEngine().PixelsToCanvas(pointer);
    std::array<bool, 5> hit{};
    raycaster->RaycastHitsEach(boxes, at, hit);
    const bool helperHit = hit[4];
    engine::GameObject* const ninjas[] = {ninjaRL, ninjaRR, ninjaLR, ninjaLL};
    for (std::size_t i = 0; i < 4; ++i) {
        if (!hit[i]) continue;
        RequireOn<NinjaScript>(*ninjas[i]).NinjaClick();
        break;  // at most one ninja a tap
    }
    if (helperHit) RequireOn<HelperScript>(*helper).ClickHelper();
}

void CheckClicks::PauseGame()
{
    IsGamePaused = true;
    pausePopup->SetAnchoredY(0);
    GetEngine().SetTimeScale(0);
}

void CheckClicks::OnFocusChanged(bool focused)
{
    if (!focused && !IsGamePaused) PauseGame();
}

}  // namespace game
