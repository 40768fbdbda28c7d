// component.h: the base of everything an object carries; each component can be enabled and disabled.
#pragma once

namespace engine {

class GameObject;
class Screen;

class Component {
public:
    virtual ~Component() = default;

    /// A disabled component is not drawn, played or called.
    bool enabled = true;

    GameObject& Object() const { return *owner; }

    /// Found by the UI raycast while enabled (pictures and texts that ask for it).
    bool AcceptsRaycasts() const
    {
        const bool* target = RaycastTarget();
        return target != nullptr && *target;
    }
    /// The component's own flag that says whether the raycast finds it, for a kind that can be found
    /// (null for the rest): a screen asks once, when it is built, and its raycast then reads the
    /// flags of the objects that carry such a component, with no call.
    virtual const bool* RaycastTarget() const { return nullptr; }
    /// Takes pointer clicks while enabled (buttons, behaviours that ask for them).
    virtual bool TakesClicks() const { return false; }
    /// Inline: behaviours reach their engine through it many times a frame.
    Screen& GetScreen() const { return *screen; }
    /// Whether an object carries it yet (a component made on its own has none).
    bool Attached() const { return owner != nullptr; }

private:
    friend class GameObject;
    GameObject* owner = nullptr;  // the object owns its components
    Screen* screen = nullptr;     // the owner's
};

}  // namespace engine
