// screen_keys.cpp: menus by keys and pads: the arrows (or the D-pad) move a focus among the buttons a
// player could tap, Return (or the pad's A) clicks the focused one, as a tap on it would.
#include <cmath>
#include <limits>

#include "engine/components.h"
#include "engine/input.h"
#include "engine/key_names.h"
#include "engine/screen.h"

namespace engine {

namespace {

Vec2 CentreOf(const GameObject& object) { return object.CanvasCentre(); }

bool HasButton(const GameObject& object)
{
    for (const Button* button : object.GetAll<Button>())
        if (button->enabled && button->interactable) return true;
    return false;
}

std::optional<Vec2> Direction(const Input& input)
{
    using namespace keys;
    if (input.KeyDown(kUp) || input.KeyDown(kPadUp)) return Vec2{0, 1};
    if (input.KeyDown(kDown) || input.KeyDown(kPadDown)) return Vec2{0, -1};
    if (input.KeyDown(kLeft) || input.KeyDown(kPadLeft)) return Vec2{-1, 0};
    if (input.KeyDown(kRight) || input.KeyDown(kPadRight)) return Vec2{1, 0};
    return std::nullopt;
}

}  // namespace

bool Screen::Focusable(const GameObject& object) const
{
    if (!object.ActiveInHierarchy() || !HasButton(object)) return false;
    const Vec2 centre = CentreOf(object);
    // Only what a tap at its centre would click: in view and not covered (a popup's dim covers the
    // buttons behind it).
    return RootRect().Contains(centre) && ClickHandlerAt(centre) == &object;
}

GameObject* Screen::KeyFocus() const { return keyFocus && Focusable(*keyFocus) ? keyFocus : nullptr; }

GameObject* Screen::FirstFocusable() const
{
    for (GameObject* object : objects)
        if (Focusable(*object)) return object;
    return nullptr;
}

void Screen::NavigateByKeysDown(const Input& input, bool& keysUsed)
{
    if (!keysLookedAt) {  // the screen's first frame: a player on keys sees where they start
        keysLookedAt = true;
        if (keysUsed) keyFocus = FirstFocusable();
    }
    if (!input.AnyKeyDown()) return;  // every key below went down this frame, or nothing happens
    if (!backOperations.empty() && (input.KeyDown(keys::kEscape) || input.KeyDown(keys::kPadB))) {
        for (std::size_t i = 0; i < backOperations.size(); ++i) {
            // The screen's own back or home control answers even out of view (a lesson's pause popup
            // waits off screen); those before it only while a tap could reach them.
            const bool last = i + 1 == backOperations.size();
            for (GameObject* object : objects)
                for (const Button* button : object->GetAll<Button>())
                    if (button->enabled && button->operation == backOperations[i] &&
                        (last ? object->ActiveInHierarchy() : Focusable(*object))) {
                        Click(*object);
                        return;
                    }
        }
        return;
    }
    const std::optional<Vec2> direction = Direction(input);
    const bool confirm =
        input.KeyDown(keys::kReturn) || input.KeyDown(keys::kKeypadEnter) || input.KeyDown(keys::kPadA);
    if (!direction && !confirm) return;
    keysUsed = true;
    GameObject* focused = KeyFocus();
    if (!focused) {
        // The first control has the focus from the start: Return presses it at once, and the first
        // arrow shows where the focus is.
        keyFocus = FirstFocusable();
        if (keyFocus && confirm) Click(*keyFocus);
        return;
    }
    if (confirm) {
        Click(*focused);
        return;
    }
    // The nearest button that way, favouring those straight ahead over those off to the side.
    const Vec2 from = CentreOf(*focused);
    GameObject* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (GameObject* object : objects) {
        if (object == focused || !Focusable(*object)) continue;
        const Vec2 d = CentreOf(*object) - from;
        const float ahead = d.x * direction->x + d.y * direction->y;
        if (ahead <= 1) continue;
        const float aside = std::abs(d.x * direction->y - d.y * direction->x);
        const float score = ahead + 2 * aside;
        if (score < bestScore) {
            bestScore = score;
            best = object;
        }
    }
    if (best) keyFocus = best;
}

}  // namespace engine
