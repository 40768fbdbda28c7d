// object_names.h: the names of the battle screens' objects and clips, spelled once.
#pragma once

namespace game::objects {

// The constants are plain C strings: comparing two with == compares addresses, so compare them as
// `std::string`. The case of the first letter varies from value to value and belongs to the name.
inline constexpr const char* kScene = "Scene";
inline constexpr const char* kMainCamera = "Main Camera";
inline constexpr const char* kCanvas = "Canvas";
inline constexpr const char* kCountdownText = "countdownText";
inline constexpr const char* kWaveText = "WaveText";
inline constexpr const char* kScoreText = "ScoreText";
inline constexpr const char* kStrikeFlash = "strikeFlash";
inline constexpr const char* kWavePalette = "wavePalette";
inline constexpr const char* kHelper = "helper";
inline constexpr const char* kHelperHitBox = "helperHitBox";
inline constexpr const char* kRope = "rope";
inline constexpr const char* kWornRope1 = "wornRope1";
inline constexpr const char* kWornRope2 = "wornRope2";
// The hearts are numbered from 1, so code that counts from 0 has to add one: index 0 is "heart1".
inline constexpr const char* kHeart1 = "heart1";
inline constexpr const char* kHeart2 = "heart2";
inline constexpr const char* kHeart3 = "heart3";
inline constexpr const char* kPauseButton = "pauseButton";
inline constexpr const char* kPausePopup = "pausePopup";
inline constexpr const char* kSamurai = "Samurai";
// Knots and ropes come in the same three positions, right, middle and left, each with a name of
// its own.
inline constexpr const char* kRightRopeKnot = "rightRopeKnot";
inline constexpr const char* kMiddleRopeKnot = "middleRopeKnot";
inline constexpr const char* kLeftRopeKnot = "leftRopeKnot";
inline constexpr const char* kRightRope = "rightRope";
inline constexpr const char* kMiddleRope = "middleRope";
inline constexpr const char* kLeftRope = "leftRope";
inline constexpr const char* kMovingClouds2 = "movingClouds2";
inline constexpr const char* kNinjas = "Ninjas";
inline constexpr const char* kHowToPlayBackground2 = "howToPlayBackground2";

// Both lists below are built from these four. A further ninja must be added to each list, at a
// place chosen for that list's order; the two differ only in which of RR and RL comes first.
inline constexpr const char* kNinjaRR = "NinjaRR";
inline constexpr const char* kNinjaRL = "NinjaRL";
inline constexpr const char* kNinjaLR = "NinjaLR";
inline constexpr const char* kNinjaLL = "NinjaLL";
/// The spawner picks among idle ninjas in this order.
inline constexpr const char* kNinjasInSpawnOrder[] = {kNinjaRR, kNinjaRL, kNinjaLR, kNinjaLL};
/// Kill-all and the moving test go through them in this order.
inline constexpr const char* kNinjasInSweepOrder[] = {kNinjaRL, kNinjaRR, kNinjaLR, kNinjaLL};

inline constexpr const char* kWaveSlideIn = "WaveSlideIn";
inline constexpr const char* kWaveSlideOut = "WaveSlideOut";
// The values of these two differ from the constants' names; keep them letter for letter, as a clip
// is found by its value.
inline constexpr const char* kLoseHealth = "LoseHealthAnimaiton";
inline constexpr const char* kGainHealth = "GainHealthAnimaiton";

}  // namespace game::objects
