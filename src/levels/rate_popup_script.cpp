// rate_popup_script.cpp: the rating is written before the store page opens, so a store that never
// answers cannot bring the prompt back.
#include "levels/rate_popup_script.h"

#include "engine/components.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/settings.h"
#include "game/settings_keys.h"
#include "platform/platform_config.h"

namespace game {

namespace {

constexpr float kOutOfViewY = 2000;

}  // namespace

std::string StorePageAddress() { return std::string("market://details?id=") + platform::config::kProductName; }

void RatePopupScript::Rate()
{
    GetSettings().SetString(keys::kPlayerRatedAlready, "true");
    GetEngine().OpenUrl(StorePageAddress());
    Hide();
}

void RatePopupScript::Hide()
{
    engine::Image& background = Require<engine::Image>("popupBackground");
    Object().SetAnchoredY(kOutOfViewY);
    background.enabled = false;
}

}  // namespace game
