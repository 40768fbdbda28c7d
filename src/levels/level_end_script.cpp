// level_end_script.cpp: a loss shows three empty frames and hides the next-level button; a win shows
// its stars, spreads the three buttons and may ask for a rating.
#include "levels/level_end_script.h"

#include <string>

#include "engine/components.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/settings.h"
#include "game/object_names.h"
#include "game/screen_music.h"
#include "game/screen_names.h"
#include "game/settings_keys.h"
#include "levels/decimal_text.h"
#include "levels/kept_level_definition.h"
#include "levels/level_definition.h"

namespace game {

namespace {

constexpr const char* kLevelCompleted = "level completed";
constexpr const char* kLevelFailed = "level failed";

// Button places (anchored positions, reference units); x 5000 is out of view.
constexpr engine::Vec2 kLostMenu{-200, 150};
constexpr engine::Vec2 kLostReplay{200, 150};
constexpr engine::Vec2 kOutOfView{5000, 150};
constexpr engine::Vec2 kWonMenu{-350, 150};
constexpr engine::Vec2 kWonReplay{0, 150};
constexpr engine::Vec2 kWonNextLevel{350, 150};

/// The won levels after which the player is asked for a rating.
constexpr std::int32_t kRatingLevels[] = {9, 20, 31, 42};

}  // namespace

void LevelEndScript::Create()
{
    engine::Settings& settings = GetSettings();
    engine::Text& levelStatus = Require<engine::Text>("levelStatus");
    const std::string stars = settings.GetString(keys::kCurrentLevelStars);
    SwitchMusic(&Require(objects::kCanvas), settings);
    engine::GameObject& menuButton = Require("menuButton");
    engine::GameObject& replayButton = Require("replayButton");
    engine::GameObject& nextLevelButton = Require("nextLevelButton");

    if (stars.empty()) {
        levelStatus.text = kLevelFailed;
        for (const char* frame : {"leftEmptyStar", "middleEmptyStar", "rightEmptyStar"})
            Require<engine::Image>(frame).enabled = true;
        menuButton.SetAnchoredPosition(kLostMenu);
        replayButton.SetAnchoredPosition(kLostReplay);
        nextLevelButton.SetAnchoredPosition(kOutOfView);
        return;
    }

    ShowRatingPopup();
    levelStatus.text = kLevelCompleted;
    // A stars text that is not a number (a hand-edited store) still shows the one star every win earns.
    const std::int32_t earned = ParseWholeDecimal(stars).value_or(1);
    Require<engine::Image>("leftStar").enabled = true;
    if (earned >= 2) Require<engine::Image>("middleStar").enabled = true;
    if (earned >= 3) Require<engine::Image>("rightStar").enabled = true;
    menuButton.SetAnchoredPosition(kWonMenu);
    replayButton.SetAnchoredPosition(kWonReplay);
    // After the last level that has a definition there is no next level to open: its button goes out
    // of view as after a loss.
    const auto level = ParseLevelNumber(settings.GetString(keys::kCurrentLevelNumber));
    const bool hasNext =
        level && *level < kLastPossibleLevelNumber && HasKeptLevelDefinition(GetResources(), *level + 1);
    nextLevelButton.SetAnchoredPosition(hasNext ? kWonNextLevel : kOutOfView);
}

void LevelEndScript::ShowRatingPopup()
{
    engine::Settings& settings = GetSettings();
    if (settings.HasKey(keys::kPlayerRatedAlready)) return;
    const auto level = ParseWholeDecimal(settings.GetString(keys::kCurrentLevelNumber));
    if (!level) return;
    bool asks = false;
    for (std::int32_t rated : kRatingLevels) asks = asks || *level == rated;
    if (!asks) return;
    engine::Image& background = Require<engine::Image>("popupBackground");
    engine::GameObject& popup = Require("rateUsPopup");
    background.enabled = true;
    popup.SetAnchoredY(0);
}

void LevelEndScript::Replay() { LoadScreen(screens::kLevel); }

void LevelEndScript::NextLevel()
{
    engine::Settings& settings = GetSettings();
    const std::string current = settings.GetString(keys::kCurrentLevelNumber);
    const auto level = ParseWholeDecimal(current);
    // A number that cannot be read or has no next opens the level select instead of a level.
    if (!level || *level == INT32_MAX) {
        GetLog().Line("Next level: \"" + current + "\" is not a level number; back to the level select");
        LoadScreen(screens::kLevelSelect);
        return;
    }
    settings.SetString(keys::kCurrentLevelNumber, std::to_string(*level + 1));
    LoadScreen(screens::kLevel);
}

void LevelEndScript::LevelsMenu() { LoadScreen(screens::kLevelSelect); }

void LevelEndScript::Home() { LoadScreen(screens::kMainMenu); }

}  // namespace game
