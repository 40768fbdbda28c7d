// popup_script.cpp: play resumes on a whole second of real time, one to two seconds after Play.
#include "battle/popup_script.h"

#include <cmath>
#include <string>

#include "battle/check_clicks.h"
#include "engine/components.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/time.h"
#include "game/object_names.h"
#include "game/screen_names.h"

namespace game {

void PopupScript::Create()
{
    pausePopup = &Require(objects::kPausePopup);
    countdownText = &Require(objects::kCountdownText);
    checkClicks = &Require<CheckClicks>(objects::kCanvas);
}

void PopupScript::Play()
{
    pausePopup->SetAnchoredY(2000);
    continueGame = true;
}

void PopupScript::Update()
{
    if (!continueGame) {
        oldTimeValue = 0;
        return;
    }
    CountDown();
}

void PopupScript::CountDown()
{
    auto* text = &RequireOn<engine::Text>(*countdownText);
    if (text->text.empty()) text->text.push_back('2');  // the first figure of the resume countdown
    const auto wholeSeconds = static_cast<std::int32_t>(std::floor(GetTime().realTime));
    if (oldTimeValue == 0) oldTimeValue = wholeSeconds;
    // "At least one second on" rather than "exactly one": after a stall of several seconds the
    // countdown still steps, so a resume never leaves the game paused for good.
    if (wholeSeconds >= oldTimeValue + 1) {
        text->text = std::to_string(pauseGameCounter);
        oldTimeValue = wholeSeconds;
        pauseGameCounter -= 1;
        if (pauseGameCounter >= 0) return;
    } else if (pauseGameCounter >= 0) {
        return;
    }
    continueGame = false;
    pauseGameCounter = 1;
    text->text.clear();
    GetEngine().SetTimeScale(1);
    checkClicks->IsGamePaused = false;
}

// The engine sets the pace back to 1 only when the screen has loaded: a screen that cannot load
// leaves the popup up and the battle paused.
void PopupScript::Leave(const char* screen) { LoadScreen(screen); }

void PopupScript::Replay() { Leave(screens::kSurvival); }
void PopupScript::ReplayLevels() { Leave(screens::kLevel); }
void PopupScript::Home() { Leave(screens::kMainMenu); }
void PopupScript::LevelsMenu() { Leave(screens::kLevelSelect); }

}  // namespace game
