// how_to_play_script.cpp: the survival lesson's page (the three power-ups) and its way into survival.
#include "tutorials/how_to_play_script.h"

#include "game/screen_names.h"
#include "game/settings_keys.h"

namespace game {

namespace {

constexpr PagePlace kPowerUpPage[] = {
    {"howToPlayBackground", {0, 0}}, {"howToPlayText", {-680, 400}}, {"howToPlayHelpers", {-1150, -100}},
    {"killAllText", {250, 138}},     {"plusFiveText", {250, -129}},  {"plusHealthText", {250, -393}},
};

constexpr LessonPlan kSurvivalLesson{BattleMode::HowToPlay, modes::kHowToPlay, screens::kSurvival, kPowerUpPage};

}  // namespace

HowToPlayScript::HowToPlayScript() : LessonScript(kSurvivalLesson) {}

}  // namespace game
