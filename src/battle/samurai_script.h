// samurai_script.h: the player's samurai: wears the chosen warrior, turns and swings at each tap, and
// ends a run when its fall is over.
#pragma once

#include <memory>
#include <string>

#include "engine/behaviour.h"
#include "engine/random.h"

namespace engine {
class AudioSource;
class Skeleton;
}  // namespace engine

namespace platform {
class InterstitialAd;
}

namespace game {

class CheckClicks;

class SamuraiScript : public engine::Behaviour {
public:
    SamuraiScript();
    ~SamuraiScript() override;

    void Create() override;
    /// The swing at each tap.
    void Update() override;

    /// The full-screen ad loaded when the battle starts; null when no ad network is there.
    std::unique_ptr<platform::InterstitialAd> interstitial;

    /// Four ends of a run in five show the loaded ad.
    void ShowAd();
    /// The end of the fall: hands the result to the next screen.
    void FinishGame();

private:
    void PrepareAds();
    void SkeletalAnimation_End(const std::string& animation);

    engine::Skeleton* skeletalAnimation = nullptr;
    engine::AudioSource* audioData = nullptr;
    std::string attackName;
    CheckClicks* checkClicks = nullptr;
    engine::Random random;
};

}  // namespace game
