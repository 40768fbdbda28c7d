// menu_script.h: the main menu's controller: first-run settings, the sound switch, sign-in, the coin
// balance and the way to every other screen.
#pragma once

#include <memory>
#include <string>

#include "engine/behaviour.h"
#include "platform/games_service.h"

namespace engine {
class AudioSource;
class Engine;
class GameObject;
}  // namespace engine

namespace game {

class MenuScript : public engine::Behaviour {
public:
    /// Tells a sign-in still under way that the menu is gone.
    ~MenuScript() override;
    /// Repairs the warrior, resets the signed-in name, shows the coins, sets the sound and signs in.
    void Create() override;
    /// Escape (the phone's Back key) quits at once.
    void Update() override;

    void Play();
    void Shop();
    /// Opens the survival lesson; leaves "ShowHowToPlay" as it is.
    void HowToPlay();
    void ExitGame();
    /// The games service's leaderboard screen, or one log line when nobody is signed in.
    void ShowLeaderboards();
    /// Sound off: writes "PlaySounds" = 0.
    void ShowMute();
    /// Sound on: writes "PlaySounds" = 1.
    void ShowUnMute();
    /// Completion of the interactive sign-in started when the menu opened.
    void SignInCallback(bool success);
    /// Resets the hand-over keys of the battles and Levels mode, each only when present.
    void ClearTempSettings();

    /// Starts one sync of the saved best score (open, read, commit) and returns at once. The games
    /// service carries it to its end even when the menu is left meanwhile; each step logs itself.
    /// Started each time a signed-in menu is shown.
    void WriteUpdatedScore();

private:
    /// True while this menu is shown; a sign-in that ends later stores the name, and syncs only then.
    std::shared_ptr<bool> shown = std::make_shared<bool>(true);
    /// Stops or plays the menu music and puts the sound button that fits in view.
    void SetAudio(bool mute);
    void RepairWarrior();
    void StartGamesService();
    /// One sync on `service`; it reaches nothing of a menu, so a sign-in that ends after the menu
    /// has gone starts it too.
    static void StartSavedGameSync(engine::Engine& engine, platform::GamesService& service);

    engine::GameObject* muteButton = nullptr;
    engine::GameObject* unMuteButton = nullptr;
    engine::AudioSource* audioSource = nullptr;
    platform::GamesService* games = nullptr;
};

}  // namespace game
