// ninja_script.h: one of the four attackers: leaps in on its attack clip, strikes, dies to a tap, and
// reports kills and landed strikes to the screen's battle controller.
#pragma once

#include <cstdint>

#include "battle/battle_controller.h"
#include "battle/ninja_type.h"
#include "battle/rope_display.h"
#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/random.h"
#include "engine/resources.h"

namespace engine {
class AudioSource;
class ClipPlayer;
class GameObject;
class Image;
class Skeleton;
}  // namespace engine

namespace game {

class BattleController;

class NinjaScript : public engine::Behaviour {
public:
    void Create() override;
    /// Back home when the ninja's drawn bounds leave the view.
    void OnLeftView() override { KillNinja(); }
    bool ReceivesLeftView() const override { return true; }

    /// The ninja is out: set when sent, cleared when back home.
    bool IsNinjaMoving = false;

    /// Sends the ninja on one of its attack clips, wearing the kind's skin.
    void MoveNinja(NinjaType ninjaType);
    /// The strike, called by the attack clip.
    void PlayAttackAnimation();
    /// A tap on the ninja's hit box.
    void NinjaClick();
    void PlayDyingAnimation();
    /// Stops the attack clip where it stands (kill-all).
    void StopAttack();
    /// Back home: resting, in the setup pose.
    void KillNinja();
    /// The lesson's single leap, which holds the ninja within reach.
    void HowToPlayMoveNinja();
    void RepositionTutorialBackground();

    /// Game seconds at which the current attack began.
    double AttackStartTime() const { return attackStartTime; }
    NinjaType Kind() const { return ninjaType; }
    bool CanBeKilled() const { return canBeKilled; }
    std::int32_t HitsCountLeft() const { return hitsCountLeft; }
    /// Where the ninja's own generator (its leaps) stands.
    std::uint64_t RandomState() const { return random.State(); }

private:
    void SkeletalAnimation_Complete(const std::string& animation);
    void LevelSamuraiTakeHit();
    void KillSamurai();
    /// One heart off `controller`, and the rope and hearts it leaves.
    void TakeHeart(BattleController& controller);
    /// The controller of this screen when it plays `mode`, or null.
    BattleController* Controller(BattleMode mode) const;
    mutable ControllerOnScreen controller;

    engine::GameObject* ninjaTransform = nullptr;
    engine::Skeleton* skeletalAnimation = nullptr;
    engine::Vec2 ninjaPosition;
    bool canBeKilled = true;
    engine::ClipPlayer* attackAnimation = nullptr;
    std::string attackClip, zigzagClip;  // this ninja's two leaps
    engine::Random random;
    RopeImages rope;  // mainRope, wornRope1, wornRope2
    engine::AudioSource* audioData = nullptr;
    engine::SoundClip firstSound;
    engine::SoundClip secondSound;
    engine::SoundClip thirdSound;
    engine::SoundClip ropeHitSound;
    engine::SoundClip samuraiFallingSound;
    NinjaType ninjaType = NinjaType::Normal;
    std::int32_t hitsCountLeft = 2;
    double attackStartTime = 0;
};

}  // namespace game
