// synthetic_input.cpp: touches made by the program, through the same input queue as a player's.
#include "engine/synthetic_input.h"

#include "engine/components.h"
#include "engine/engine.h"
#include "engine/screen.h"

namespace engine {

// With both flags set, the down is queued before the up, making a complete tap at one point in a
// single call. With neither, nothing is queued.
void TouchCanvasPoint(Engine& engine, Vec2 canvasPoint, bool press, bool release, bool derived)
{
    const Vec2 pixels = engine.CanvasToPixels(canvasPoint);
    if (press) engine.GetInput().Push({InputEvent::Kind::TouchDown, 0, pixels, {}, derived});
    if (release) engine.GetInput().Push({InputEvent::Kind::TouchUp, 0, pixels, {}, derived});
}

// Having no current screen and having no object of that name give the same empty result.
std::optional<Vec2> ObjectCentre(Engine& engine, const std::string& name)
{
    Screen* screen = engine.CurrentScreen();
    GameObject* object = screen ? screen->Find(name) : nullptr;
    if (!object) return std::nullopt;
    return object->CanvasCentre();
}

// The first match in the screen's object order wins. Inactive objects and disabled buttons are
// passed over, so a later button with the same operation can be chosen.
std::optional<Vec2> ButtonCentre(Engine& engine, const std::string& operation)
{
    Screen* screen = engine.CurrentScreen();
    if (!screen) return std::nullopt;
    for (GameObject* object : screen->Objects()) {
        if (!object->ActiveInHierarchy()) continue;
        for (Button* button : object->GetAll<Button>())
            if (button->enabled && button->operation == operation) return object->CanvasCentre();
    }
    return std::nullopt;
}

}  // namespace engine
