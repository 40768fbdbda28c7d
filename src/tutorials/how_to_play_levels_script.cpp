// how_to_play_levels_script.cpp: the levels lesson's page (the three ninja kinds beside their texts)
// and its way to the level select.
#include "tutorials/how_to_play_levels_script.h"

#include "game/screen_names.h"
#include "game/settings_keys.h"

namespace game {

namespace {

// "howToPlayHelpers" is no part of this page: it stays wherever the screen puts it.
// The three pictures stand beside the divider, between its ends.
constexpr PagePlace kNinjaKindsPage[] = {
    {"howToPlayBackground", {0, 0}}, {"howToPlayText", {-680, 400}},  {"killAllText", {250, 180}},
    {"plusFiveText", {250, -100}},   {"plusHealthText", {250, -380}}, {"NormalNinja", {140, 170}},
    {"FriendlyNinja", {140, -110}},  {"DoubleHitNinja", {140, -390}},
};

constexpr LessonPlan kLevelsLesson{BattleMode::HowToPlayLevels, modes::kHowToPlayLevels, screens::kLevelSelect,
                                   kNinjaKindsPage};

}  // namespace

HowToPlayLevelsScript::HowToPlayLevelsScript() : LessonScript(kLevelsLesson) {}

}  // namespace game
