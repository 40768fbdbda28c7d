// ninja_script.cpp: the ninja's attack, death and return home, and the heart it costs.
#include "battle/ninja_script.h"

#include <string>

#include "battle/battle_objects.h"
#include "battle/game_script.h"
#include "engine/clip.h"
#include "engine/components.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/settings.h"
#include "engine/skeleton.h"
#include "engine/time.h"
#include "menus/settings_keys.h"
#include "tutorials/how_to_play_script.h"

namespace game {

namespace {

constexpr const char* kStrike = "animation";
constexpr const char* kDie = "die";

}  // namespace

void NinjaScript::Create()
{
    attackAnimation = Object().Get<engine::ClipPlayer>();
    ninjaTransform = &Object();
    skeletalAnimation = Object().Get<engine::Skeleton>();
    skeletalAnimation->OnComplete([this](const std::string& animation) { SkeletalAnimation_Complete(animation); });
    ninjaPosition = ninjaTransform->rect.anchoredPosition;
    random = MakeRandom();
    engine::GameObject* scene = Find(objects::kScene);
    gameScript = scene->Get<GameScript>();
    howToPlayScript = scene->Get<HowToPlayScript>();
    rope = {Find(objects::kRope)->Get<engine::Image>(), Find(objects::kWornRope1)->Get<engine::Image>(),
            Find(objects::kWornRope2)->Get<engine::Image>()};
    audioData = Object().Get<engine::AudioSource>();
    engine::Resources& resources = GetResources();
    firstSound = resources.LoadSound("firstNinjaSound");
    secondSound = resources.LoadSound("secondNinjaSound");
    thirdSound = resources.LoadSound("thirdNinjaSound");
    ropeHitSound = resources.LoadSound("ropeHitSound");
    samuraiFallingSound = resources.LoadSound("fallingSound");
}

void NinjaScript::MoveNinja(NinjaType type)
{
    GetLog().Line(std::string("Move : ") + NinjaTypeName(type));
    IsNinjaMoving = true;
    attackStartTime = GetTime().gameTime;
    std::string clip = Object().name.substr(5) + "NinjaAttackAnimation";
    if (random.Range(1, 4) == 1) clip += "Zigzag";
    skeletalAnimation->ClearSkin();
    switch (type) {
    case NinjaType::DoubleHit:
        skeletalAnimation->SetSkin("red");
        ninjaType = NinjaType::DoubleHit;
        break;
    case NinjaType::Friendly:
        skeletalAnimation->SetSkin("blue");
        ninjaType = NinjaType::Friendly;
        break;
    default:
        skeletalAnimation->SetSkin("skin 1");
        ninjaType = NinjaType::Normal;
        break;
    }
    attackAnimation->Play(clip);
    if (SoundOn(GetSettings())) {
        const int draw = random.Range(1, 4);
        audioData->PlayOneShot(draw == 1 ? firstSound : draw == 2 ? secondSound : thirdSound);
    }
}

void NinjaScript::PlayAttackAnimation()
{
    if (ninjaType == NinjaType::Friendly) return;  // a friendly ninja never strikes
    skeletalAnimation->timeScale = 5.5f;
    skeletalAnimation->SetAnimation(0, kStrike, false);
    if (SoundOn(GetSettings())) audioData->PlayOneShot(ropeHitSound);
}

void NinjaScript::SkeletalAnimation_Complete(const std::string& animation)
{
    if (animation == kDie) {
        KillNinja();
        return;
    }
    if (animation != kStrike) return;
    canBeKilled = false;
    if (GetSettings().GetString(keys::kGameMode) == modes::kLevels) {
        LevelSamuraiTakeHit();
        return;
    }
    // Only the survival screen carries a controller that takes hearts; a strike elsewhere (a lesson
    // whose clip should never strike) is ignored rather than charged to no one.
    if (!gameScript) return;
    gameScript->HitsLeft -= 1;
    ApplyHeartLoss(gameScript->HitsLeft);
}

void NinjaScript::ApplyHeartLoss(std::int32_t hitsLeft)
{
    if (hitsLeft == 0) {
        KillSamurai();
        return;
    }
    if (hitsLeft != 1 && hitsLeft != 2) return;  // any other count changes only the counter
    Find(hitsLeft == 2 ? objects::kHeart3 : objects::kHeart2)->Get<engine::ClipPlayer>()->Play(objects::kLoseHealth);
    rope.Show(hitsLeft);
}

void NinjaScript::LevelSamuraiTakeHit()
{
    // The level controller arrives with levels mode; until then a levels strike has no one to charge.
}

void NinjaScript::KillSamurai()
{
    if (SoundOn(GetSettings())) audioData->PlayOneShot(samuraiFallingSound);
    Find(objects::kHeart1)->Get<engine::ClipPlayer>()->Play(objects::kLoseHealth);
    rope.Show(0);
    for (const char* knot : {objects::kRightRopeKnot, objects::kMiddleRopeKnot, objects::kLeftRopeKnot})
        Find(knot)->Get<engine::Image>()->enabled = false;
    for (const char* piece : {objects::kRightRope, objects::kMiddleRope, objects::kLeftRope}) {
        engine::GameObject* rope = Find(piece);
        rope->Get<engine::Skeleton>()->SetAnimation(0, kStrike, false);
        rope->Get<engine::ClipPlayer>()->Play();
    }
    Find(objects::kSamurai)->Get<engine::ClipPlayer>()->Play();
}

void NinjaScript::NinjaClick()
{
    if (!canBeKilled) return;
    GetLog().Line(NinjaTypeName(ninjaType));
    hitsCountLeft -= 1;
    if (ninjaType == NinjaType::DoubleHit && hitsCountLeft != 0) {
        skeletalAnimation->ClearSkin();
        skeletalAnimation->SetSkin("skin 1");
        GetLog().Line("Hit " + std::to_string(hitsCountLeft));
        return;
    }
    attackAnimation->Stop();
    canBeKilled = false;
    PlayDyingAnimation();
    if (ninjaType == NinjaType::Friendly) {
        LevelSamuraiTakeHit();
    } else {
        // The kill goes to the controller of the mode; the levels controllers arrive with levels mode.
        const std::string mode = GetSettings().GetString(keys::kGameMode);
        if (mode == modes::kHowToPlay) {
            if (howToPlayScript) howToPlayScript->IncreaseScore(1, false);
        } else if (mode != modes::kLevels && mode != modes::kHowToPlayLevels && gameScript) {
            gameScript->IncreaseScore(1, false);
        }
    }
    hitsCountLeft = 2;
}

void NinjaScript::PlayDyingAnimation()
{
    if (SoundOn(GetSettings())) {
        audioData->clip = GetResources().LoadSound("ninja_dying");
        audioData->Play();
    }
    skeletalAnimation->timeScale = 3;
    skeletalAnimation->SetAnimation(0, kDie, false);
}

void NinjaScript::KillNinja()
{
    IsNinjaMoving = false;
    skeletalAnimation->SetToSetupPose();
    skeletalAnimation->ClearTracks();
    ninjaTransform->rect.anchoredPosition = ninjaPosition;
    canBeKilled = true;
}

void NinjaScript::HowToPlayMoveNinja()
{
    IsNinjaMoving = true;
    attackStartTime = GetTime().gameTime;
    attackAnimation->Play("RRNinjaHowToPlay");
}

void NinjaScript::RepositionTutorialBackground()
{
    // Only the lesson screens carry the second backdrop; the clip that calls this may play elsewhere.
    if (engine::GameObject* background = Find(objects::kHowToPlayBackground2))
        background->rect.anchoredPosition = {0, 0};
}

}  // namespace game
