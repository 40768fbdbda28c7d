// event_translator.cpp: coordinates flipped to y up, fingers numbered from 0, keys and pad buttons named.
#include "engine/sdl/event_translator.h"

#include <algorithm>

#include "engine/key_names.h"

namespace engine::sdl {

// Turns SDL events into engine input events, with the two name functions supplying the text for
// keys and pad buttons. Translate is the entry point: pointer events go through the sizes given to
// SetSizes, fingers through a slot table, and trigger movement through the state kept for each
// opened pad. A pad must therefore have been added before its triggers can give a press. Key,
// button and trigger releases produce no event.
std::string KeyName(SDL_Keycode key)
{
    if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) return "Escape";
    const char* name = SDL_GetKeyName(key);
    return name ? name : "";
}

std::string PadButtonName(Uint8 button)
{
    using namespace keys;
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return kPadA;
    case SDL_CONTROLLER_BUTTON_B: return kPadB;
    case SDL_CONTROLLER_BUTTON_X: return kPadX;
    case SDL_CONTROLLER_BUTTON_Y: return kPadY;
    case SDL_CONTROLLER_BUTTON_BACK: return kPadBack;
    case SDL_CONTROLLER_BUTTON_START: return kPadStart;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return kPadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return kPadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return kPadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return kPadRight;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return kPadLB;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return kPadRB;
    // Stick clicks, the guide button and the like end here; Translate drops an event whose name is
    // empty.
    default: return "";
    }
}

// Makes one key press out of an analogue pull. Letting go only rearms the trigger and returns
// nothing, and axes other than the two triggers are ignored.
std::optional<InputEvent> EventTranslator::Trigger(const SDL_ControllerAxisEvent& axis)
{
    if (axis.axis != SDL_CONTROLLER_AXIS_TRIGGERLEFT && axis.axis != SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
        return std::nullopt;
    const auto pad = std::find_if(pads.begin(), pads.end(), [&](const Pad& p) { return p.id == axis.which; });
    if (pad == pads.end()) return std::nullopt;
    const bool left = axis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT;
    // A reference into the pad's entry, so the state outlasts this event and each trigger has its
    // own.
    bool& held = left ? pad->leftTrigger : pad->rightTrigger;
    // A press past half way, released below a quarter: a trigger resting near its threshold does not
    // chatter.
    if (!held && axis.value > SDL_JOYSTICK_AXIS_MAX / 2) {
        held = true;
        return InputEvent{InputEvent::Kind::KeyDown, 0, {}, left ? keys::kPadLT : keys::kPadRT};
    }
    // With a maximum of 32767, a value of 17000 presses, 10000 leaves it held, and 8000 rearms it
    // for the next press.
    if (held && axis.value < SDL_JOYSTICK_AXIS_MAX / 4) held = false;
    return std::nullopt;
}

void EventTranslator::SetSizes(int windowW, int windowH, int outputW, int outputH)
{
    // At least 1, so MousePixels never divides by zero when a size is reported as 0.
    windowWidth = static_cast<float>(std::max(windowW, 1));
    windowHeight = static_cast<float>(std::max(windowH, 1));
    outputWidth = static_cast<float>(std::max(outputW, 1));
    outputHeight = static_cast<float>(std::max(outputH, 1));
}

Vec2 EventTranslator::MousePixels(int x, int y) const
{
    // For a 960x540 window with 1920x1080 output, a click at (480, 135) scales to (960, 270) and
    // flips to (960, 810).
    const float px = static_cast<float>(x) * outputWidth / windowWidth;
    const float py = static_cast<float>(y) * outputHeight / windowHeight;
    return {px, outputHeight - py};
}

// The id is the finger's index in the table. A known finger keeps its slot; a new one takes the
// first empty slot, or a new one at the end. If fingers 0 and 1 are down and 0 lifts, the next
// finger gets 0 while the other stays 1.
int EventTranslator::FingerId(SDL_TouchID touch, SDL_FingerID finger, bool release)
{
    // The touch device is part of the key, so equal finger ids on two devices stay apart.
    const std::pair<SDL_TouchID, SDL_FingerID> key{touch, finger};
    auto it = std::find(fingers.begin(), fingers.end(), std::optional(key));
    if (it == fingers.end()) {
        it = std::find(fingers.begin(), fingers.end(), std::nullopt);
        if (it == fingers.end()) it = fingers.insert(fingers.end(), std::nullopt);
        *it = key;
    }
    const int id = static_cast<int>(it - fingers.begin());
    // Emptied rather than erased, because erasing would shift the ids of fingers still down.
    if (release) it->reset();
    return id;
}

std::optional<InputEvent> EventTranslator::Translate(const SDL_Event& event)
{
    using Kind = InputEvent::Kind;
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return std::nullopt;
        return InputEvent{event.type == SDL_MOUSEBUTTONDOWN ? Kind::MouseDown : Kind::MouseUp,
                          0,
                          MousePixels(event.button.x, event.button.y),
                          {}};
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
        return InputEvent{Kind::MouseMove, 0, MousePixels(event.motion.x, event.motion.y), {}};
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const Kind kind = event.type == SDL_FINGERDOWN ? Kind::TouchDown
                          : event.type == SDL_FINGERUP ? Kind::TouchUp
                                                       : Kind::TouchMove;
        // A lifting finger still gets the id it had while down; its slot is freed within this
        // call.
        const int id = FingerId(event.tfinger.touchId, event.tfinger.fingerId, kind == Kind::TouchUp);
        // SDL gives finger positions as fractions of the window, so they scale by the output size
        // alone: y 0.25 on 1080 pixels becomes 810.
        return InputEvent{kind, id, {event.tfinger.x * outputWidth, (1 - event.tfinger.y) * outputHeight}, {}};
    }
    case SDL_KEYDOWN: {
        if (event.key.repeat) return std::nullopt;
        std::string name = KeyName(event.key.keysym.sym);
        if (name.empty()) return std::nullopt;
        return InputEvent{Kind::KeyDown, 0, {}, std::move(name)};
    }
    case SDL_CONTROLLERDEVICEADDED: {
        Pad pad;
        // When a pad is added, the event carries a device index; removal and axis events carry the
        // instance id, which is why that id is looked up and stored.
        pad.controller.reset(SDL_GameControllerOpen(event.cdevice.which));
        if (!pad.controller) return std::nullopt;
        pad.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad.controller.get()));
        // A pad already in the list is not added twice; the local Pad then closes its extra handle
        // on leaving scope, and SDL counts opens, so the first stays usable.
        if (std::none_of(pads.begin(), pads.end(), [&](const Pad& p) { return p.id == pad.id; }))
            pads.push_back(std::move(pad));
        return std::nullopt;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
        // Erasing the entry also closes the controller through its deleter.
        std::erase_if(pads, [&](const Pad& p) { return p.id == event.cdevice.which; });
        return std::nullopt;
    case SDL_CONTROLLERBUTTONDOWN: {
        std::string name = PadButtonName(event.cbutton.button);
        if (name.empty()) return std::nullopt;
        return InputEvent{Kind::KeyDown, 0, {}, std::move(name)};
    }
    case SDL_CONTROLLERAXISMOTION: return Trigger(event.caxis);
    default: return std::nullopt;
    }
}

}  // namespace engine::sdl
