// game_level_script.cpp: a level's timeline: a 3-2-1 countdown, ninjas at the pace the level's marks
// give, the points still needed on screen, and "Good Job!" with the stars once the target is reached.
#include "levels/game_level_script.h"

#include <string>
#include <vector>

#include "battle/ninja_script.h"
#include "engine/clip.h"
#include "engine/components.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/settings.h"
#include "game/object_names.h"
#include "game/screen_music.h"
#include "game/screen_names.h"
#include "game/settings_keys.h"
#include "levels/kept_level_definition.h"
#include "levels/level_definition.h"
#include "levels/progress_in_memory.h"
#include "platform/analytics.h"

namespace game {

namespace {

constexpr const char* kLevelFinishedText = "levelFinishedText";
constexpr const char* kPauseReplayButton = "replayButton";

}  // namespace

float LevelRepeatTime(const SpeedDetails& speed, std::int32_t score, float current)
{
    const Mark& first = speed.MarkAt(1);
    if (score >= 0 && score <= first.score) return first.gameSpeed;
    for (std::size_t number = 2; number <= SpeedDetails::kMarkCount; ++number) {
        const Mark& mark = speed.MarkAt(number);
        // Each mark starts above the one before it, empty or not.
        if (mark.score != 0 && speed.MarkAt(number - 1).score < score && score <= mark.score) return mark.gameSpeed;
    }
    return current;
}

NinjaType DrawNinjaKind(engine::Random& random, const LevelDetails& level)
{
    if (level.allowFriendlyNinjas)
        return random.Range(1, level.friendlyNinjasAppearanceChance + 1) == 1 ? NinjaType::Friendly : NinjaType::Normal;
    if (level.allowDoubleHitNinjas)
        return random.Range(1, level.doubleHitNinjasAppearanceChance + 1) == 1 ? NinjaType::DoubleHit
                                                                               : NinjaType::Normal;
    return NinjaType::Normal;
}

std::vector<NinjaType> NinjaKindsDrawn(const LevelDetails& level)
{
    if (level.allowFriendlyNinjas) return {NinjaType::Normal, NinjaType::Friendly};
    if (level.allowDoubleHitNinjas) return {NinjaType::Normal, NinjaType::DoubleHit};
    return {NinjaType::Normal};
}

void GameLevelScript::Create()
{
    engine::Settings& settings = GetSettings();
    SwitchMusic(Find(objects::kMainCamera), settings);
    settings.SetString(keys::kGameMode, modes::kLevels);
    random = MakeRandom();
    openingCount.Find(*this, GetResources(), settings, currentCountdown);
    // Every object the level drives is found before anything runs, so a missing one stops the level
    // before its first attack rather than in the middle of it.
    scoreText = &Require(objects::kScoreText);
    field.Find(*this);
    levelFinishedText = &Require(kLevelFinishedText);
    // The shared battle actors bind the pause popup's replay to a new survival run; here it replays
    // the level.
    Require<engine::Button>(kPauseReplayButton).operation = "ReplayLevels";

    const std::string user = settings.GetString(keys::kCurrentLoggedInUser);
    const std::string levelText = settings.GetString(keys::kCurrentLevelNumber);
    std::string reason;
    currentLevelDetails = KeptLevelDefinition(GetResources(), levelText, reason);
    if (!currentLevelDetails) {
        GetLog().Line("Level \"" + levelText + "\" cannot be played: " + reason + "; back to the level select");
        LoadScreen(screens::kLevelSelect);
        return;
    }
    currentLevelSpeedDetails = currentLevelDetails->speedDetails;
    field.MaySend(NinjaKindsDrawn(*currentLevelDetails));
    if (auto* analytics = GetEngine().Service<platform::Analytics>())
        analytics->LogEvent("levelStarted", {{"username", user}, {"levelNumber", levelText}});
    Start(SendNinja());
    RequireOn<engine::Text>(*scoreText).text = std::to_string(currentLevelDetails->levelScore);
}

void GameLevelScript::Update()
{
    if (currentLevelDetails) RepeatTime = LevelRepeatTime(currentLevelSpeedDetails, Score, RepeatTime);
}

engine::Sequence GameLevelScript::SendNinja()
{
    if (pauseOnGameStart) {
        pauseOnGameStart = false;
        co_await openingCount.Run(3);
        co_await engine::Wait(1);  // the first ninja a second after the beep
    }
    for (;;) {
        if (Score >= currentLevelDetails->levelScore) co_return;
        NinjaAttack();
        co_await engine::Wait(RepeatTime);  // the pace right after this attack
    }
}

void GameLevelScript::NinjaAttack()
{
    if (RopeCut()) return;  // nobody leaps at a rope that is already cut
    const BattleField::Ninjas idle = field.IdleNinjas();
    // The index is drawn even when nobody is free, so the draws that follow keep their order.
    const int index = random.Range(0, static_cast<int>(idle.size()));
    if (idle.empty()) return;
    const NinjaType kind = DrawNinjaKind(random, *currentLevelDetails);
    idle[static_cast<std::size_t>(index)]->MoveNinja(kind);
}

void GameLevelScript::IncreaseScore(std::int32_t score, bool /*isExtra*/)
{
    // A kill during the samurai's fall cannot win a level that is already lost.
    if (!currentLevelDetails || RopeCut()) return;
    Score += score;
    RequireOn<engine::Text>(*scoreText).text = std::to_string(currentLevelDetails->levelScore - Score);
    RequireOn<engine::ClipPlayer>(*scoreText).Play();
    if (Score >= currentLevelDetails->levelScore) {
        KillAllEnemies();
        Start(FinishLevel());
    }
}

engine::Sequence GameLevelScript::FinishLevel()
{
    RequireOn<engine::Text>(*levelFinishedText).text = "Good Job!";
    RequireOn<engine::ClipPlayer>(*levelFinishedText).Play();
    co_await engine::Wait(1.5);
    // The last heart lost during the wait: the samurai is falling and his fall ends the level, lost.
    if (RopeCut()) co_return;
    // The stars as they stand now: a hit during the wait still costs one.
    engine::Settings& settings = GetSettings();
    const std::string levelText = settings.GetString(keys::kCurrentLevelNumber);
    if (const auto level = ParseLevelNumber(levelText)) {
        // On disk before the level end shows the win: the file is a few hundred bytes, and its
        // write and flush take far less than a frame (bench/levels/level_win_frames).
        RecordLevelResult(GetEngine(), GetLog(), *level, currentLevelStars);
    } else
        GetLog().Line("Level \"" + levelText + "\" result not recorded: not a level number");
    settings.SetString(keys::kCurrentLevelStars, std::to_string(currentLevelStars));
    LoadScreen(screens::kLevelEnd);
}

}  // namespace game
