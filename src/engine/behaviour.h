// behaviour.h: the game's controllers and actors, attached to objects by type name, with operations
// registered by name so buttons and clip events can call them.
#pragma once

#include <charconv>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>

#include <nlohmann/json_fwd.hpp>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/missing_object.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/screen.h"
#include "engine/sequence.h"

namespace engine {

class Engine;
class GameObject;
class Input;
class Log;
class Resources;
class Settings;
struct Time;
struct BehaviourType;

class Behaviour : public Component {
public:
    /// Its sequences end with it.
    ~Behaviour() override;

    /// The creation routine: runs once for every object of a screen, in hierarchy order, before the
    /// first frame. Find and cache objects here.
    virtual void Create() {}
    /// The per-frame routine: runs each frame while the object is active and the behaviour enabled.
    /// A behaviour without one is not called again after its first frame (an override does not call
    /// this one).
    virtual void Update() { updates = false; }
    /// False once the default, empty routine has run.
    bool Updates() const { return updates; }
    /// A pointer click on the object (when `ReceivesPointerClicks`), from the UI raycast or a call.
    virtual void OnPointerClick() {}
    virtual bool ReceivesPointerClicks() const { return false; }
    bool TakesClicks() const final { return ReceivesPointerClicks(); }
    /// The object's drawn bounds left the view (when `ReceivesLeftView`).
    virtual void OnLeftView() {}
    /// Whether the screen watches this object's drawn bounds for `OnLeftView`: fixed for the
    /// behaviour's life, asked once when the screen is built, so only those objects cost a check a frame.
    virtual bool ReceivesLeftView() const { return false; }
    /// The window or app lost (false) or regained (true) focus.
    virtual void OnFocusChanged(bool /*focused*/) {}
    /// Values from the screen file's "fields" object, before `Create`.
    virtual void Configure(const nlohmann::json& /*fields*/) {}

    const std::string& TypeName() const;
    const BehaviourType* Type() const { return type; }

    /// The screen object this behaviour needs. When the screen lacks it, one log line names the
    /// screen, the behaviour and the object, and this behaviour stops (a `MissingObject` unwinds to the
    /// engine, which disables it) instead of crashing the game.
    GameObject& Require(std::string_view name) const;
    /// The first component T on the named object, needed as above.
    template <class T>
    T& Require(std::string_view name) const
    {
        return RequireOn<T>(Require(name));
    }
    /// The child at `index` of `parent`, needed as above.
    GameObject& RequireChild(const GameObject& parent, std::size_t index) const;
    /// The first component T on `object`, needed as above.
    template <class T>
    T& RequireOn(const GameObject& object) const
    {
        if (T* found = object.Get<T>()) return *found;
        Missing("no " + ComponentName(typeid(T)) + " on \"" + object.name + "\"");
    }
    /// The first component T on this behaviour's own object, needed as above.
    template <class T>
    T& RequireOwn() const
    {
        return RequireOn<T>(Object());
    }

protected:
    // Inline: behaviours ask for these several times a frame.
    Engine& GetEngine() const { return GetScreen().GetEngine(); }
    Settings& GetSettings() const { return GetEngine().GetSettings(); }
    const Time& GetTime() const { return GetEngine().GetTime(); }
    Input& GetInput() const { return GetEngine().GetInput(); }
    Log& GetLog() const;
    Resources& GetResources() const;
    /// The screen object with this exact name, or null: for objects a behaviour can do without.
    GameObject* Find(std::string_view name) const;
    /// Starts a timed sequence that belongs to this behaviour (and the screen); its first step runs at
    /// once. It ends, without another step, when the behaviour is disabled or stopped or goes.
    void Start(Sequence sequence) const;
    /// A generator seeded from the screen's seed source.
    Random MakeRandom() const;
    void LoadScreen(const std::string& name) const;

private:
    [[noreturn]] void Missing(const std::string& what) const;
    static std::string ComponentName(const std::type_info& type);

    friend class ScreenLoader;
    friend class BehaviourRegistry;
    const BehaviourType* type = nullptr;
    bool updates = true;
};

/// An operation callable by name, with the button's or event's argument text (empty when none).
using Operation = std::function<void(Behaviour&, const std::string& argument)>;

struct BehaviourType {
    std::string name;
    std::function<std::unique_ptr<Behaviour>()> make;
    std::unordered_map<std::string, Operation> operations;
};

/// The table of behaviour types a game offers to its screen files. Built once at start-up.
class BehaviourRegistry {
public:
    template <class T>
    class Entry {
    public:
        explicit Entry(BehaviourType& type) : type(type) {}
        Entry& Op(const std::string& name, void (T::*operation)())
        {
            type.operations[name] = [operation](Behaviour& b, const std::string&) {
                (static_cast<T&>(b).*operation)();
            };
            return *this;
        }
        Entry& Op(const std::string& name, void (T::*operation)(int))
        {
            type.operations[name] = [operation](Behaviour& b, const std::string& argument) {
                int value = 0;
                std::from_chars(argument.data(), argument.data() + argument.size(), value);
                (static_cast<T&>(b).*operation)(value);
            };
            return *this;
        }
        Entry& Op(const std::string& name, void (T::*operation)(const std::string&))
        {
            type.operations[name] = [operation](Behaviour& b, const std::string& argument) {
                (static_cast<T&>(b).*operation)(argument);
            };
            return *this;
        }

    private:
        BehaviourType& type;
    };

    template <class T>
    Entry<T> Add(const std::string& name)
    {
        auto& type = types[name];
        type.name = name;
        type.make = [] { return std::make_unique<T>(); };
        return Entry<T>(type);
    }

    const BehaviourType* Find(std::string_view name) const;
    std::unique_ptr<Behaviour> Make(const BehaviourType& type) const;

private:
    std::unordered_map<std::string, BehaviourType> types;
};

/// Calls `operation` on every enabled behaviour of `object` that offers it; false when none does.
bool InvokeOperation(GameObject& object, const std::string& operation, const std::string& argument = {});

}  // namespace engine
