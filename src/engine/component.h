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
    virtual bool AcceptsRaycasts() const { return false; }
    /// Whether this kind of component can ever answer `AcceptsRaycasts` with true (a kind that
    /// overrides one overrides both): a screen asks once, when it is built, and its raycast looks
    /// only at the objects that carry such a component.
    virtual bool CanAcceptRaycasts() const { return false; }
    /// Takes pointer clicks while enabled (buttons, behaviours that ask for them).
    virtual bool TakesClicks() const { return false; }
    Screen& GetScreen() const;
    /// Whether an object carries it yet (a component made on its own has none).
    bool Attached() const { return owner != nullptr; }

private:
    friend class GameObject;
    GameObject* owner = nullptr;  // the object owns its components
};

}  // namespace engine
