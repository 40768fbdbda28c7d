// lesson_script.cpp: the lesson's timeline: count 2 s in silence, one ninja, "Good Job!" at the kill,
// the page 2 s later and touch-to-play 3 s after that.
#include "tutorials/lesson_script.h"

#include <string>

#include "battle/ninja_script.h"
#include "engine/clip.h"
#include "engine/components.h"
#include "engine/object.h"
#include "engine/settings.h"
#include "game/object_names.h"
#include "game/settings_keys.h"

namespace game {

namespace {

constexpr const char* kInstruction = "Touch the Ninja to kill it";
constexpr const char* kPraise = "Good Job!";
constexpr float kInstructionFontSize = 100;
constexpr float kInstructionY = 330;

// Where the lesson puts its objects (anchored positions, reference units).
constexpr engine::Vec2 kBackground2Away{0, 2440};
constexpr engine::Vec2 kTouchToPlay{-100, 100};

}  // namespace

void LessonScript::Create()
{
    GetSettings().SetString(keys::kGameMode, plan.gameMode);
    countdownText = &Require<engine::Text>(objects::kCountdownText);
    countdownPulse = &Require<engine::ClipPlayer>(objects::kCountdownText);
    scoreText = &Require<engine::Text>(objects::kScoreText);
    scorePulse = &Require<engine::ClipPlayer>(objects::kScoreText);
    Require<NinjaScript>(objects::kNinjaRR);
    howToPlayBackground2 = &Require(objects::kHowToPlayBackground2);
    touchToPlay = &Require("touchToPlay");
    page.clear();
    for (const PagePlace& place : plan.page) page.push_back(&Require(place.name));
    openingCount.Silent(currentCountdown, *this);
    Start(StartCountdown(2));
}

engine::Sequence LessonScript::StartCountdown(float countdownValue) { return openingCount.Run(countdownValue); }

void LessonScript::OnCountZero()
{
    NinjaAttack();
    countdownText->fontSize = kInstructionFontSize;
    countdownText->text = kInstruction;
    // Above the samurai's head, below the score: the countdown's own place would cross his face.
    countdownText->Object().SetAnchoredY(kInstructionY);
    countdownPulse->Play();
}

void LessonScript::NinjaAttack() { Require<NinjaScript>(objects::kNinjaRR).HowToPlayMoveNinja(); }

void LessonScript::IncreaseScore(std::int32_t score, bool isExtra)
{
    if (isExtra)
        ExtraScore += score;
    else
        Score += score;
    scoreText->text = std::to_string(TotalScore());
    scorePulse->Play();

    howToPlayBackground2->SetAnchoredPosition(kBackground2Away);
    countdownText->text = kPraise;
    countdownPulse->Play();
    Start(ShowHelpers());
}

engine::Sequence LessonScript::ShowHelpers()
{
    co_await engine::Wait(2);
    countdownText->text.clear();
    for (std::size_t i = 0; i < page.size(); ++i) page[i]->SetAnchoredPosition(plan.page[i].position);
    co_await engine::Wait(3);
    touchToPlay->SetAnchoredPosition(kTouchToPlay);
}

void LessonScript::Play() { LoadScreen(plan.playScreen); }

}  // namespace game
