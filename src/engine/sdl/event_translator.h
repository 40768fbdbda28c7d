// event_translator.h: SDL's mouse, finger, key and gamepad events as the engine's input events: pixels
// with the origin at the bottom left and y up, the left button as the primary pointer, Back as Escape,
// a pad's buttons and triggers as keys named in engine/key_names.h.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/input.h"

namespace engine::sdl {

/// The engine's name of a key: SDL's key name ("Space", "Return", "A", "F11"), with Escape and
/// Android's Back both "Escape". Empty for keys without a name.
std::string KeyName(SDL_Keycode key);

/// The engine's name of a game controller button ("PadA", "PadStart", "PadUp"); empty for others.
std::string PadButtonName(Uint8 button);

class EventTranslator {
public:
    /// The window's size in SDL's event coordinates and its output in pixels; mouse positions are
    /// scaled from one to the other (they differ on high-density displays).
    void SetSizes(int windowWidth, int windowHeight, int outputWidth, int outputHeight);

    /// The engine's event for `event`, or nothing when it is no input the game takes (other buttons,
    /// key repeats, mouse events that SDL makes up from touches). A gamepad plugged in is opened
    /// here (SDL tells of those already there when its game controller part starts) and closed when
    /// it goes.
    std::optional<InputEvent> Translate(const SDL_Event& event);

    std::size_t Gamepads() const { return pads.size(); }

private:
    struct Pad {
        SDL_JoystickID id = -1;
        std::unique_ptr<SDL_GameController, void (*)(SDL_GameController*)> controller{nullptr, SDL_GameControllerClose};
        bool leftTrigger = false, rightTrigger = false;  // held past the press threshold
    };
    std::optional<InputEvent> Trigger(const SDL_ControllerAxisEvent& axis);

    Vec2 MousePixels(int x, int y) const;
    int FingerId(SDL_TouchID touch, SDL_FingerID finger, bool release);

    float windowWidth = 1920, windowHeight = 1080;
    float outputWidth = 1920, outputHeight = 1080;
    /// SDL's fingers by the small engine ids they were given; a lifted finger frees its id.
    std::vector<std::optional<std::pair<SDL_TouchID, SDL_FingerID>>> fingers;
    std::vector<Pad> pads;
};

}  // namespace engine::sdl
