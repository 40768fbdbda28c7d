// key_names.h: the names keys and gamepad buttons go by in the engine's input, for the game's controls
// and menus; keyboard keys keep SDL's names, pad buttons are "Pad" and the button.
#pragma once

namespace engine::keys {

inline constexpr const char* kUp = "Up";
inline constexpr const char* kDown = "Down";
inline constexpr const char* kLeft = "Left";
inline constexpr const char* kRight = "Right";
inline constexpr const char* kReturn = "Return";
inline constexpr const char* kKeypadEnter = "Keypad Enter";
inline constexpr const char* kSpace = "Space";
inline constexpr const char* kEscape = "Escape";

// The gamepad, by SDL's game controller layout: A is the bottom face button, LT and RT the triggers.
inline constexpr const char* kPadA = "PadA";
inline constexpr const char* kPadB = "PadB";
inline constexpr const char* kPadX = "PadX";
inline constexpr const char* kPadY = "PadY";
inline constexpr const char* kPadBack = "PadBack";
inline constexpr const char* kPadStart = "PadStart";
inline constexpr const char* kPadUp = "PadUp";
inline constexpr const char* kPadDown = "PadDown";
inline constexpr const char* kPadLeft = "PadLeft";
inline constexpr const char* kPadRight = "PadRight";
inline constexpr const char* kPadLB = "PadLB";
inline constexpr const char* kPadRB = "PadRB";
inline constexpr const char* kPadLT = "PadLT";
inline constexpr const char* kPadRT = "PadRT";

}  // namespace engine::keys
