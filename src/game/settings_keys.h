// settings_keys.h: every key the game keeps in the settings store, with the kind it is read and
// written as. Nothing else is stored there.
#pragma once

namespace game::keys {

// Integers.
inline constexpr const char* kBestScore = "BestScore";
inline constexpr const char* kCurrentPage = "CurrentPage";
inline constexpr const char* kPlaySounds = "PlaySounds";
inline constexpr const char* kPlayerCoins = "PlayerCoins";
inline constexpr const char* kShowHowToPlay = "ShowHowToPlay";
inline constexpr const char* kShowHowToPlayLevels = "ShowHowToPlayLevels";
inline constexpr const char* kYourScore = "YourScore";

// Strings.
inline constexpr const char* kCurrentAttack = "CurrentAttack";
inline constexpr const char* kCurrentLevelNumber = "CurrentLevelNumber";
inline constexpr const char* kCurrentLevelStars = "CurrentLevelStars";
inline constexpr const char* kCurrentLoggedInUser = "CurrentLoggedInUser";
inline constexpr const char* kCurrentSkin = "CurrentSkin";
inline constexpr const char* kGameMode = "GameMode";
inline constexpr const char* kPlayerRatedAlready = "PlayerRatedAlready";
inline constexpr const char* kPurchasedSkins = "PurchasedSkins";

}  // namespace game::keys

namespace game::modes {

/// Values of "GameMode": which battle controller the actors report to.
inline constexpr const char* kSurvival = "Survival";
inline constexpr const char* kLevels = "Levels";
inline constexpr const char* kHowToPlay = "HowToPlay";
inline constexpr const char* kHowToPlayLevels = "HowToPlayLevels";

}  // namespace game::modes

namespace game {

/// True when sound effects and music may play: only the value 1 counts as on.
template <class SettingsT>
bool SoundOn(const SettingsT& settings)
{
    return settings.GetInt(keys::kPlaySounds) == 1;
}

}  // namespace game
