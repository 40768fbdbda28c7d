// ninja_script.cpp: the ninja's attack, death and return home, and the heart it costs.
#include "battle/ninja_script.h"

#include <string>

#include "engine/clip.h"
#include "engine/components.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/screen.h"
#include "engine/settings.h"
#include "engine/skeleton.h"
#include "engine/time.h"
#include "game/object_names.h"
#include "game/settings_keys.h"

namespace game {

namespace {

// Takes one ninja through its leap, its strike or its death, and its return home. MoveNinja starts
// an attack clip, which calls PlayAttackAnimation; when a skeleton animation completes, its name
// decides whether a heart is taken or the ninja goes home. IsNinjaMoving and canBeKilled carry the
// state between these calls, and KillNinja puts both back to rest. Hearts and score belong to the
// battle controller, looked up by mode at each hit; where the screen has no fitting one, the hit
// changes neither.
constexpr const char* kStrike = "animation";
constexpr const char* kDie = "die";

}  // namespace

void NinjaScript::Create()
{
    attackAnimation = &RequireOwn<engine::ClipPlayer>();
    ninjaTransform = &Object();
    skeletalAnimation = &RequireOwn<engine::Skeleton>();
    skeletalAnimation->OnComplete([this](const std::string& animation) { SkeletalAnimation_Complete(animation); });
    // Read before a leap moves the ninja: this is the spot KillNinja returns it to.
    ninjaPosition = ninjaTransform->rect.anchoredPosition;
    random = MakeRandom();
    rope = RopeImages::Of(*this);
    audioData = &RequireOwn<engine::AudioSource>();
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
    // Both names are built on the first leap and kept. The object's name needs at least five
    // characters, since substr throws past the end.
    if (attackClip.empty()) {  // named after the ninja's spot: "NinjaRR" leaps by "RRNinjaAttackAnimation"
        attackClip = Object().name.substr(5) + "NinjaAttackAnimation";
        zigzagClip = attackClip + "Zigzag";
    }
    // A level may forbid the zigzag; then no draw is made at all.
    const BattleController* level = Controller(BattleMode::Levels);
    const bool zigzag = (!level || level->AllowsZigzag()) && random.Range(1, 4) == 1;
    skeletalAnimation->ClearSkin();
    ninjaType = type == NinjaType::DoubleHit || type == NinjaType::Friendly ? type : NinjaType::Normal;
    skeletalAnimation->SetSkin(NinjaSkin(ninjaType));
    attackAnimation->Play(zigzag ? zigzagClip : attackClip);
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
    // From here taps do nothing until KillNinja runs, so a ninja whose strike has landed cannot
    // also be scored as a kill. A tap during the strike, before it completes, still counts.
    canBeKilled = false;
    const BattleMode charged = StrikeRecipient(GetSettings().GetString(keys::kGameMode));
    if (charged == BattleMode::Levels) {
        LevelSamuraiTakeHit();
        return;
    }
    // A strike on a screen without that controller (a lesson, whose clip should never strike) is
    // ignored rather than charged to no one.
    if (BattleController* controller = Controller(charged)) TakeHeart(*controller);
}

BattleController* NinjaScript::Controller(BattleMode mode) const { return controller.Playing(GetScreen(), mode); }

// From 3 hearts, the first hit leaves 2, plays the third heart's loss and shows the worn rope; the
// next leaves 1 and does the same for the second heart and the badly worn rope; the last leaves 0
// and starts the fall. A further hit gives -1, which matches neither test, so the fall starts only
// once.
void NinjaScript::TakeHeart(BattleController& controller)
{
    const std::int32_t hitsLeft = --controller.HitsLeft;
    if (hitsLeft == 0) {
        KillSamurai();
        return;
    }
    if (hitsLeft != 1 && hitsLeft != 2) return;  // any other count changes only the counter
    Require<engine::ClipPlayer>(hitsLeft == 2 ? objects::kHeart3 : objects::kHeart2).Play(objects::kLoseHealth);
    rope.Show(hitsLeft);
}

// Shared by a strike in levels and by a tap on a friendly ninja. On a screen without the levels
// controller, both cost nothing.
void NinjaScript::LevelSamuraiTakeHit()
{
    BattleController* level = Controller(BattleMode::Levels);
    if (!level) return;
    level->LoseStar();
    TakeHeart(*level);
}

void NinjaScript::KillSamurai()
{
    if (SoundOn(GetSettings())) audioData->PlayOneShot(samuraiFallingSound);
    Require<engine::ClipPlayer>(objects::kHeart1).Play(objects::kLoseHealth);
    rope.Show(0);
    for (const char* knot : {objects::kRightRopeKnot, objects::kMiddleRopeKnot, objects::kLeftRopeKnot})
        Require<engine::Image>(knot).enabled = false;
    // The rope skeletons use the same animation name as the ninja's strike. Their completion does
    // not reach this script, which listens to its own skeleton alone.
    for (const char* piece : {objects::kRightRope, objects::kMiddleRope, objects::kLeftRope}) {
        engine::GameObject& rope = Require(piece);
        RequireOn<engine::Skeleton>(rope).SetAnimation(0, kStrike, false);
        RequireOn<engine::ClipPlayer>(rope).Play();
    }
    Require<engine::ClipPlayer>(objects::kSamurai).Play();
}

void NinjaScript::NinjaClick()
{
    if (!canBeKilled) return;
    GetLog().Line(NinjaTypeName(ninjaType));
    hitsCountLeft -= 1;
    // A double-hit ninja goes from 2 to 1 on the first tap, changes skin and keeps attacking; the
    // second tap brings 0 and falls through to the death. Other kinds die on the first tap,
    // whatever the count.
    if (ninjaType == NinjaType::DoubleHit && hitsCountLeft != 0) {
        skeletalAnimation->ClearSkin();
        skeletalAnimation->SetSkin(NinjaSkin(NinjaType::Normal));
        GetLog().Line("Hit " + std::to_string(hitsCountLeft));
        return;
    }
    // Stopped before the death plays, so that the clip cannot go on to call the strike and replace
    // the dying animation.
    attackAnimation->Stop();
    // Further taps during the dying animation are ignored, so one death is scored or charged once.
    canBeKilled = false;
    PlayDyingAnimation();
    if (ninjaType == NinjaType::Friendly) {
        LevelSamuraiTakeHit();
    } else if (BattleController* credited = Controller(KillRecipient(GetSettings().GetString(keys::kGameMode)))) {
        credited->IncreaseScore(1, false);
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

// IsNinjaMoving and canBeKilled stay as they are: the ninja still counts as out until KillNinja
// runs.
void NinjaScript::StopAttack() { attackAnimation->Stop(); }

void NinjaScript::KillNinja()
{
    IsNinjaMoving = false;
    skeletalAnimation->SetToSetupPose();
    skeletalAnimation->ClearTracks();
    ninjaTransform->SetAnchoredPosition(ninjaPosition);
    canBeKilled = true;
}

// Sets the same two attack marks as MoveNinja, but picks no skin, sound or zigzag and leaves the
// kind unchanged.
void NinjaScript::HowToPlayMoveNinja()
{
    IsNinjaMoving = true;
    attackStartTime = GetTime().gameTime;
    attackAnimation->Play("RRNinjaHowToPlay");
}

void NinjaScript::RepositionTutorialBackground()
{
    // Only the lesson screens carry the second backdrop; the clip that calls this may play elsewhere.
    if (engine::GameObject* background = Find(objects::kHowToPlayBackground2)) background->SetAnchoredPosition({0, 0});
}

}  // namespace game
