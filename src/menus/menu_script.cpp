// menu_script.cpp: the main menu, in the order it starts: warrior, player name, coins, sound, sign-in
// (the saved best score's sync is in menu_saved_game.cpp).
#include "menus/menu_script.h"

#include <optional>
#include <string>

#include "engine/components.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/settings.h"
#include "game/run_results.h"
#include "game/samurai_catalog.h"
#include "game/screen_names.h"
#include "game/settings_keys.h"
#include "platform/games_service.h"
#include "platform/platform_config.h"

namespace game {

namespace {

constexpr const char* kAnonymous = "Anonymous";

/// The two spots the sound buttons trade: one in view, one out of it (reference units, anchored).
constexpr engine::Vec2 kSoundButtonShown{130, -130};
constexpr engine::Vec2 kSoundButtonHidden{-200, -130};

void ReportStoredBest(engine::Engine& engine, platform::GamesService& games)
{
    // A run ends with a report only when signed in at that moment: a best made signed out
    // reaches the leaderboard here, at the next sign-in.
    const std::optional<std::int32_t> best = RunResults(engine).StoredBest();
    if (!best) return;
    engine::Log& log = engine.GetLog();
    games.ReportScore(*best, platform::config::kLeaderboardId, [&log](bool success) {
        log.Line(std::string("(Tamberline) Stored best reported at sign-in: ") + (success ? "True" : "False"));
    });
}

}  // namespace

void MenuScript::Create()
{
    engine::Settings& settings = GetSettings();
    RepairWarrior();
    settings.SetString(keys::kCurrentLoggedInUser, kAnonymous);
    if (settings.HasKey(keys::kPlayerCoins))
        if (engine::GameObject* coins = Find("coins"))
            if (auto* text = coins->Get<engine::Text>())
                text->text = std::to_string(settings.GetInt(keys::kPlayerCoins));

    muteButton = Find("muteButton");
    unMuteButton = Find("unMuteButton");
    if (engine::GameObject* canvas = Find("Canvas")) audioSource = canvas->Get<engine::AudioSource>();

    bool mute = false;
    if (settings.HasKey(keys::kPlaySounds)) {
        mute = !SoundOn(settings);
    } else {
        settings.SetInt(keys::kPlaySounds, 1);
    }
    SetAudio(mute);
    StartGamesService();
}

void MenuScript::RepairWarrior()
{
    engine::Settings& settings = GetSettings();
    const SamuraiCatalog catalog = MakeSamuraiCatalog();
    bool valid = false;
    if (settings.HasKey(keys::kCurrentSkin)) {
        const std::string skin = settings.GetString(keys::kCurrentSkin);
        GetLog().Line(skin);
        valid = FindSamuraiBySkin(catalog, skin) != nullptr;
    }
    if (valid) return;
    // Any stored skin outside the catalog is repaired to the free warrior.
    const Samurai& free = FreeSamurai(catalog);
    settings.Transaction([&settings, &free] {
        settings.SetString(keys::kCurrentSkin, free.SkinName);
        settings.SetString(keys::kCurrentAttack, free.AttackName);
    });
}

void MenuScript::StartGamesService()
{
    games = GetEngine().Service<platform::GamesService>();
    if (!games) {
        GetLog().Line("No games service: playing signed out");
        return;
    }
    games->Configure(/*enableSavedGames=*/true);
    games->SetDebugLogging(true);
    games->Activate();
    if (games->IsAuthenticated()) {
        GetSettings().SetString(keys::kCurrentLoggedInUser, games->UserName());
        WriteUpdatedScore();
        return;
    }
    // The signed-in name and the saved best score are the player's data: the name is stored and the
    // sync started even when the menu has been left before the sign-in ends.
    engine::Engine& engine = GetEngine();
    platform::GamesService* service = games;
    games->AuthenticateBeyondTheScreen([&engine, service, shown = shown, this](bool success) {
        if (!success) return;
        engine.GetSettings().SetString(keys::kCurrentLoggedInUser, service->UserName());
        ReportStoredBest(engine, *service);
        if (*shown)
            SignInCallback(success);
        else
            StartSavedGameSync(engine, *service);
    });
}

MenuScript::~MenuScript() { *shown = false; }

void MenuScript::Update()
{
    if (GetInput().KeyDown("Escape")) GetEngine().Quit();
}

void MenuScript::Play() { LoadScreen(screens::kGameModeSelection); }

void MenuScript::Shop() { LoadScreen(screens::kShop); }

void MenuScript::HowToPlay() { LoadScreen(screens::kHowToPlay); }

void MenuScript::ExitGame() { GetEngine().Quit(); }

void MenuScript::ShowLeaderboards()
{
    if (games && games->IsAuthenticated()) {
        games->ShowLeaderboardUI(platform::config::kLeaderboardId);
        return;
    }
    GetLog().Line("Cannot show leaderboard: not authenticated");
}

void MenuScript::ShowMute()
{
    GetSettings().SetInt(keys::kPlaySounds, 0);
    SetAudio(true);
}

void MenuScript::ShowUnMute()
{
    GetSettings().SetInt(keys::kPlaySounds, 1);
    SetAudio(false);
}

void MenuScript::SignInCallback(bool success)
{
    if (!success || !games) return;
    WriteUpdatedScore();
}

void MenuScript::ClearTempSettings()
{
    engine::Settings& settings = GetSettings();
    if (settings.HasKey(keys::kCurrentLevelNumber)) settings.SetString(keys::kCurrentLevelNumber, "0");
    if (settings.HasKey(keys::kCurrentLevelStars)) settings.SetString(keys::kCurrentLevelStars, "");
    if (settings.HasKey(keys::kGameMode)) settings.SetString(keys::kGameMode, "");
}

void MenuScript::SetAudio(bool mute)
{
    if (audioSource) {
        if (mute)
            audioSource->Stop();
        else
            audioSource->Play();
    }
    if (muteButton) muteButton->SetAnchoredPosition(mute ? kSoundButtonShown : kSoundButtonHidden);
    if (unMuteButton) unMuteButton->SetAnchoredPosition(mute ? kSoundButtonHidden : kSoundButtonShown);
}

}  // namespace game
