// game_script.cpp: the survival run's timeline: a 3-2-1 countdown, ninjas at a pace that quickens
// with the score, a wave banner at 10, 30 and 80 points, and a power-up now and then.
#include "battle/game_script.h"

#include <array>
#include <iterator>
#include <string>
#include <vector>

#include "battle/helper_script.h"
#include "battle/ninja_script.h"
#include "engine/clip.h"
#include "engine/components.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/settings.h"
#include "game/object_names.h"
#include "game/screen_music.h"
#include "game/settings_keys.h"

namespace game {

namespace {

struct PaceBand {
    std::int32_t lastScore;
    float repeatTime;
};
// The first matching band wins; scores 4 to 9 keep the value they had (2.25 from the start).
constexpr PaceBand kPace[] = {
    {3, 2.25f},  {12, 1.5f}, {16, 1.3f},   {22, 1.15f}, {26, 0.95f}, {30, 0.8f},   {33, 0.85f},  {40, 0.6f},
    {48, 0.45f}, {58, 0.3f}, {70, 0.225f}, {80, 0.15f}, {110, 0.1f}, {135, 0.08f}, {165, 0.05f},
};

constexpr float kFastestRepeatTime = 0.03f;

struct WaveStep {
    std::int32_t wave;
    float flagsRepeatTime;
};

}  // namespace

float SurvivalRepeatTime(std::int32_t score, float current)
{
    // Past the last band first: a long run spends nearly all its frames there, asked every frame.
    if (score > std::end(kPace)[-1].lastScore) return kFastestRepeatTime;
    if (score >= 4 && score <= 9) return current;
    for (const PaceBand& band : kPace)
        if (score <= band.lastScore) return band.repeatTime;
    return kFastestRepeatTime;
}

void GameScript::Create()
{
    engine::Settings& settings = GetSettings();
    SwitchMusic(Find(objects::kMainCamera), settings);
    settings.SetString(keys::kGameMode, modes::kSurvival);
    random = MakeRandom();
    openingCount.Find(*this, GetResources(), settings, currentCountdown, this);
    waveTwoScore = 10;
    waveThreeScore = 30;
    waveFourScore = 80;
    waveText = &Require<engine::Text>(objects::kWaveText);
    scoreText = &Require(objects::kScoreText);
    wavePaletteAnimation = &Require<engine::ClipPlayer>(objects::kWavePalette);
    helper = &Require(objects::kHelper);
    helperRect = helper;
    field.Find(*this);
    field.MaySend({NinjaType::Normal});  // survival sends normal ninjas only
    Start(SendNinja());
    Start(ShowRandomHalper());
}

void GameScript::Update() { RepeatTime = SurvivalRepeatTime(Score, RepeatTime); }

engine::Sequence GameScript::SendNinja()
{
    if (pauseOnGameStart) {
        pauseOnGameStart = false;
        co_await openingCount.Run(3);
        co_await engine::Wait(1);  // the first ninja a second after the beep
    }
    for (;;) {
        // At most one wave change per spawn; a threshold of 0 turns its row off.
        const WaveStep* step = nullptr;
        static constexpr WaveStep kTwo{2, 9}, kThree{3, 6}, kFour{4, 4};
        if (waveTwoScore != 0 && Score >= waveTwoScore && currentWave == 1)
            step = &kTwo;
        else if (waveThreeScore != 0 && Score >= waveThreeScore && currentWave == 2)
            step = &kThree;
        else if (waveFourScore != 0 && Score >= waveFourScore && currentWave == 3)
            step = &kFour;
        if (step) {
            currentWave = step->wave;
            wavePaletteAnimation->Play(objects::kWaveSlideOut);
            flagsRepeatTime = step->flagsRepeatTime;
            pauseFlags = true;
            co_await engine::Wait(2);
            pauseFlags = false;
            waveText->text = "Wave : " + std::to_string(currentWave);
            wavePaletteAnimation->Play(objects::kWaveSlideIn);
        }
        NinjaAttack();
        co_await engine::Wait(RepeatTime);
    }
}

void GameScript::OnCountStep(float left) { GetLog().Line("COUR " + std::to_string(static_cast<int>(left))); }

void GameScript::OnCountZero() { wavePaletteAnimation->Play(objects::kWaveSlideIn); }

engine::Sequence GameScript::ShowRandomHalper()
{
    if (pauseFlagsOnGameStart) {
        pauseFlagsOnGameStart = false;
        co_await engine::Wait(10);
    }
    if (pauseFlags) co_return;  // a wave change was under way: no power-ups for the rest of the run
    for (;;) {
        if (RopeCut()) co_return;  // no power-up rises for a falling samurai
        std::vector<int> kinds{1, 2, 3};
        if (HitsLeft == 3) kinds.erase(kinds.begin() + 2);
        if (!CheckIfEnemiesAreVisible()) kinds.erase(kinds.begin() + 1);
        const int kind = kinds[static_cast<std::size_t>(random.Range(1, static_cast<int>(kinds.size()) + 1) - 1)];
        static constexpr std::array<const char*, 3> kImages{"plusFive", "killAll", "plusHealth"};
        RequireOn<engine::Image>(RequireChild(*helper, 2)).sprite =
            GetResources().LoadImage(kImages[static_cast<std::size_t>(kind - 1)]);
        RequireOn<HelperScript>(*helper).HelperType = kind;
        helperRect->SetAnchoredX(random.Range(1, 3) == 1 ? 660.0f : -660.0f);
        RequireOn<engine::ClipPlayer>(*helper).Play();
        co_await engine::Wait(flagsRepeatTime);
    }
}

void GameScript::NinjaAttack()
{
    if (RopeCut()) return;  // nobody leaps at a rope that is already cut
    const BattleField::Ninjas idle = field.IdleNinjas();
    if (idle.empty()) return;
    idle[static_cast<std::size_t>(random.Range(0, static_cast<int>(idle.size())))]->MoveNinja(NinjaType::Normal);
}

void GameScript::IncreaseScore(std::int32_t score, bool isExtra)
{
    if (RopeCut()) return;  // the run's total is the score at the cut: kills during the fall count nothing
    (isExtra ? ExtraScore : Score) += score;
    RequireOn<engine::Text>(*scoreText).text = std::to_string(TotalScore());
    RequireOn<engine::ClipPlayer>(*scoreText).Play();
}

}  // namespace game
