// event_translator.cpp: coordinates flipped to y up, fingers numbered from 0, keys named.
#include "engine/sdl/event_translator.h"

#include <algorithm>

namespace engine::sdl {

std::string KeyName(SDL_Keycode key)
{
    if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) return "Escape";
    const char* name = SDL_GetKeyName(key);
    return name ? name : "";
}

void EventTranslator::SetSizes(int windowW, int windowH, int outputW, int outputH)
{
    windowWidth = static_cast<float>(std::max(windowW, 1));
    windowHeight = static_cast<float>(std::max(windowH, 1));
    outputWidth = static_cast<float>(std::max(outputW, 1));
    outputHeight = static_cast<float>(std::max(outputH, 1));
}

Vec2 EventTranslator::MousePixels(int x, int y) const
{
    const float px = static_cast<float>(x) * outputWidth / windowWidth;
    const float py = static_cast<float>(y) * outputHeight / windowHeight;
    return {px, outputHeight - py};
}

int EventTranslator::FingerId(SDL_TouchID touch, SDL_FingerID finger, bool release)
{
    const std::pair<SDL_TouchID, SDL_FingerID> key{touch, finger};
    auto it = std::find(fingers.begin(), fingers.end(), std::optional(key));
    if (it == fingers.end()) {
        it = std::find(fingers.begin(), fingers.end(), std::nullopt);
        if (it == fingers.end()) it = fingers.insert(fingers.end(), std::nullopt);
        *it = key;
    }
    const int id = static_cast<int>(it - fingers.begin());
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
        const int id = FingerId(event.tfinger.touchId, event.tfinger.fingerId, kind == Kind::TouchUp);
        return InputEvent{kind, id, {event.tfinger.x * outputWidth, (1 - event.tfinger.y) * outputHeight}, {}};
    }
    case SDL_KEYDOWN: {
        if (event.key.repeat) return std::nullopt;
        std::string name = KeyName(event.key.keysym.sym);
        if (name.empty()) return std::nullopt;
        return InputEvent{Kind::KeyDown, 0, {}, std::move(name)};
    }
    default: return std::nullopt;
    }
}

}  // namespace engine::sdl
