// check_clicks.cpp: hit boxes by exact name ("Hitbox" for ninjas, "HitBox" for the power-up).
#include "battle/check_clicks.h"

#include <algorithm>

#include "game/object_names.h"
#include "battle/helper_script.h"
#include "battle/ninja_script.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/screen.h"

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
}

void CheckClicks::Update()
{
    const auto pointer = GetInput().PrimaryPointerDown();
    if (!pointer || IsGamePaused) return;
    if (!raycaster) return;
    const auto hits = raycaster->Raycast(GetEngine().PixelsToCanvas(*pointer));
    auto hit = [&](const char* name) {
        return std::any_of(hits.begin(), hits.end(), [name](const engine::GameObject* o) { return o->name == name; });
    };
    const std::pair<const char*, engine::GameObject*> boxes[] = {
        {"NinjaRLHitbox", ninjaRL}, {"NinjaRRHitbox", ninjaRR}, {"NinjaLRHitbox", ninjaLR}, {"NinjaLLHitbox", ninjaLL}};
    for (const auto& [box, ninja] : boxes) {
        if (!hit(box)) continue;
        RequireOn<NinjaScript>(*ninja).NinjaClick();
        break;  // at most one ninja a tap
    }
    if (hit(objects::kHelperHitBox)) RequireOn<HelperScript>(*helper).ClickHelper();
}

void CheckClicks::PauseGame()
{
    IsGamePaused = true;
    pausePopup->rect.anchoredPosition.y = 0;
    GetEngine().SetTimeScale(0);
}

void CheckClicks::OnFocusChanged(bool focused)
{
    if (!focused && !IsGamePaused) PauseGame();
}

}  // namespace game
