// screen_names.h: the names of the game's screens (assets/screens/<Name>.json), spelled once.
#pragma once

namespace game::screens {

inline constexpr const char* kMainMenu = "MainMenu";
inline constexpr const char* kGameModeSelection = "GameModeSelectionScene";
inline constexpr const char* kSurvival = "SampleScene";
inline constexpr const char* kHowToPlay = "HowToPlayScene";
inline constexpr const char* kHowToPlayLevels = "HowToPlayLevelsScene";
inline constexpr const char* kLevelSelect = "LevelSelectScene";
inline constexpr const char* kLevel = "LevelScene";
inline constexpr const char* kLevelEnd = "LevelEndScene";
inline constexpr const char* kScore = "ScoreScene";
inline constexpr const char* kShop = "ShopScene";
/// Our local games service's leaderboard screen.
inline constexpr const char* kLeaderboard = "LeaderboardScene";

}  // namespace game::screens
