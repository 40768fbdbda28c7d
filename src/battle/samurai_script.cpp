// samurai_script.cpp: swings, the end of a run, the best score and its leaderboard report.
#include "battle/samurai_script.h"

#include "battle/battle_controller.h"
#include "battle/check_clicks.h"
#include "engine/components.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/settings.h"
#include "engine/skeleton.h"
#include "game/object_names.h"
#include "game/run_results.h"
#include "game/screen_names.h"
#include "game/settings_keys.h"
#include "platform/ad_network.h"
#include "platform/platform_config.h"

namespace game {

// Plays the samurai's swings and closes a finished run. Create readies the skeleton, sound and ad;
// Update then answers each pointer press with a turn and an attack, whose completion returns the
// figure to idle. FinishGame may show the ad, then chooses the next screen by the stored game
// mode, handing over the survival score on the way.
SamuraiScript::SamuraiScript() = default;
// Defined here rather than in the header, where InterstitialAd is only declared: unique_ptr needs
// the complete type to delete it.
SamuraiScript::~SamuraiScript() = default;

void SamuraiScript::Create()
{
    PrepareAds();
    skeletalAnimation = &RequireOwn<engine::Skeleton>();
    skeletalAnimation->OnComplete([this](const std::string& animation) { SkeletalAnimation_End(animation); });
    engine::Settings& settings = GetSettings();
    if (settings.HasKey(keys::kCurrentSkin)) {
        const std::string skin = settings.GetString(keys::kCurrentSkin);
        GetLog().Line(skin);
        skeletalAnimation->ClearSkin();
        skeletalAnimation->SetSkin(skin);
        attackName = settings.GetString(keys::kCurrentAttack);
    }
    skeletalAnimation->SetSkinsAhead({});  // the warrior worn now is worn all battle
    audioData = &RequireOwn<engine::AudioSource>();
    checkClicks = &Require<CheckClicks>(objects::kCanvas);
}

void SamuraiScript::PrepareAds()
{
    // Set up before the early return, because ShowAd draws from it even when there is no ad
    // network.
    random = MakeRandom();
    auto* network = GetEngine().Service<platform::AdNetwork>();
    if (!network) return;
    network->Initialize(platform::config::kAdApplicationId);
    interstitial = network->CreateInterstitial(platform::config::kAdInterstitialId);
    interstitial->Load(platform::AdRequest{{platform::config::kAdTestDeviceId}});
}

void SamuraiScript::Update()
{
    const auto pointer = GetInput().PrimaryPointerDown();
    if (!pointer || checkClicks->IsGamePaused) return;
    // With a width of 1080 the half is 540: a press at 540 gives rotation 0, one at 541 gives 180.
    const int half = GetInput().ScreenWidth() / 2;
    Object().SetRotationY(pointer->x > static_cast<float>(half) ? 180.0f : 0.0f);
    if (SoundOn(GetSettings())) audioData->Play();
    skeletalAnimation->timeScale = 2.2f;
    skeletalAnimation->SetAnimation(0, attackName, false);
}

void SamuraiScript::SkeletalAnimation_End(const std::string& animation)
{
    // Only these two names lead back to idle at normal speed. An attack under another name would
    // keep the 2.2 pace and never reach the idle loop, so a new attack must be added here.
    if (animation != "NormalAttack" && animation != "ArmoredAttack") return;
    skeletalAnimation->timeScale = 1;
    skeletalAnimation->SetAnimation(0, "Idle", true);
}

void SamuraiScript::ShowAd()
{
    const int draw = random.Range(1, 6);
    // An ad that is absent or still loading is skipped without waiting, so the end of the run is
    // not held up.
    if (draw != 1 && interstitial && interstitial->IsLoaded()) interstitial->Show();
}

void SamuraiScript::FinishGame()
{
    ShowAd();
    engine::Settings& settings = GetSettings();
    if (settings.GetString(keys::kGameMode) == modes::kLevels) {
        settings.SetString(keys::kCurrentLevelStars, "");
        LoadScreen(screens::kLevelEnd);
        return;
    }
    BattleController* game = ControllerPlaying(GetScreen(), BattleMode::Survival);
    if (!game) return;                                           // only the survival screen ends a run this way
    // The total is read and recorded before the screen changes, while this battle's controller is
    // still the current one.
    RunResults(GetEngine()).EndSurvivalRun(game->TotalScore());  // the fall ended: the run's result is its own
    LoadScreen(screens::kScore);
}

}  // namespace game
