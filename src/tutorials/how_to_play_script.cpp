// how_to_play_script.cpp: the lesson's timeline: count 2 s in silence, one ninja, "Good Job!" at the
// kill, the power-up page 2 s later and touch-to-play 3 s after that.
#include "tutorials/how_to_play_script.h"

#include <string>

#include "game/object_names.h"
#include "battle/ninja_script.h"
#include "engine/clip.h"
#include "engine/components.h"
#include "engine/object.h"
#include "engine/settings.h"
#include "game/screen_names.h"
#include "game/settings_keys.h"

namespace game {

namespace {

constexpr const char* kInstruction = "Touch the Ninja to kill it";
constexpr const char* kPraise = "Good Job!";
constexpr float kInstructionFontSize = 100;

// Where the lesson puts its objects (anchored positions, reference units).
constexpr engine::Vec2 kBackground2Away{0, 2440};
constexpr engine::Vec2 kPageBackground{0, 0};
constexpr engine::Vec2 kPageText{-680, 400};
constexpr engine::Vec2 kPageHelpers{-1150, -100};
constexpr engine::Vec2 kKillAllText{250, 138};
constexpr engine::Vec2 kPlusFiveText{250, -129};
constexpr engine::Vec2 kPlusHealthText{250, -393};
constexpr engine::Vec2 kTouchToPlay{-100, 100};

void SetText(engine::GameObject* object, const std::string& value)
{
    if (auto* text = object ? object->Get<engine::Text>() : nullptr) text->text = value;
}

void PlayDefaultClip(engine::GameObject* object)
{
    if (auto* clip = object ? object->Get<engine::ClipPlayer>() : nullptr) clip->Play();
}

void MoveTo(engine::GameObject* object, engine::Vec2 position)
{
    if (object) object->rect.anchoredPosition = position;
}

}  // namespace

void HowToPlayScript::Create()
{
    countdownText = Find(objects::kCountdownText);
    GetSettings().SetString(keys::kGameMode, modes::kHowToPlay);
    Start(StartCountdown(2));
    scoreText = Find(objects::kScoreText);
    howToPlayBackground = Find("howToPlayBackground");
    howToPlayText = Find("howToPlayText");
    howToPlayHelpers = Find("howToPlayHelpers");
    killAllText = Find("killAllText");
    plusFiveText = Find("plusFiveText");
    plusHealthText = Find("plusHealthText");
    touchToPlay = Find("touchToPlay");
}

engine::Sequence HowToPlayScript::StartCountdown(float countdownValue)
{
    currentCountdown = countdownValue;
    while (currentCountdown > 0) {
        co_await engine::Wait(1);
        currentCountdown -= 1;
    }
    if (currentCountdown != 0) co_return;
    NinjaAttack();
    if (auto* text = countdownText ? countdownText->Get<engine::Text>() : nullptr) {
        text->fontSize = kInstructionFontSize;
        text->text = kInstruction;
    }
    PlayDefaultClip(countdownText);
}

void HowToPlayScript::NinjaAttack()
{
    engine::GameObject* ninja = Find(objects::kNinjaRR);
    if (auto* script = ninja ? ninja->Get<NinjaScript>() : nullptr) script->HowToPlayMoveNinja();
}

void HowToPlayScript::IncreaseScore(std::int32_t score, bool isExtra)
{
    if (isExtra)
        ExtraScore += score;
    else
        Score += score;
    SetText(scoreText, std::to_string(TotalScore()));
    PlayDefaultClip(scoreText);

    MoveTo(Find(objects::kHowToPlayBackground2), kBackground2Away);
    SetText(countdownText, kPraise);
    PlayDefaultClip(countdownText);
    Start(ShowHelpers());
}

engine::Sequence HowToPlayScript::ShowHelpers()
{
    co_await engine::Wait(2);
    SetText(countdownText, "");
    MoveTo(howToPlayBackground, kPageBackground);
    MoveTo(howToPlayText, kPageText);
    MoveTo(howToPlayHelpers, kPageHelpers);
    MoveTo(killAllText, kKillAllText);
    MoveTo(plusFiveText, kPlusFiveText);
    MoveTo(plusHealthText, kPlusHealthText);
    co_await engine::Wait(3);
    MoveTo(touchToPlay, kTouchToPlay);
}

void HowToPlayScript::Play() { LoadScreen(screens::kSurvival); }

}  // namespace game
