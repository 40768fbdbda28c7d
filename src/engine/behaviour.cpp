// behaviour.cpp: the registry and the shortcuts behaviours use to reach the engine.
#include "engine/behaviour.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/screen.h"

namespace engine {

// Carries a behaviour's requests to its screen and engine, and stops it in good order when
// something it needs is absent. The Require functions end in Missing, which throws a
// MissingObject; the catcher hands it to StopForMissingObject, as InvokeOperation does. A registry
// ties the behaviours it makes to a BehaviourType, and InvokeOperation looks operations up by name
// in that type's table. Sequences are held by the screen, so a behaviour's own are ended there
// when it stops or is destroyed while attached.
Behaviour::~Behaviour()
{
    if (Attached()) GetScreen().EndSequencesOf(*this);
}

const std::string& Behaviour::TypeName() const
{
    // The name is returned by reference, so a behaviour without a type needs an empty string that
    // outlives the call.
    static const std::string unnamed;
    return type ? type->name : unnamed;
}

Log& Behaviour::GetLog() const { return GetEngine().GetLog(); }
Resources& Behaviour::GetResources() const { return GetEngine().GetResources(); }
GameObject* Behaviour::Find(std::string_view name) const { return GetScreen().Find(name); }
GameObject& Behaviour::Require(std::string_view name) const
{
    if (GameObject* object = Find(name)) return *object;
    Missing("no object named \"" + std::string(name) + "\"");
}

GameObject& Behaviour::RequireChild(const GameObject& parent, std::size_t index) const
{
    if (GameObject* child = parent.Child(index)) return *child;
    Missing("no child " + std::to_string(index) + " under \"" + parent.name + "\"");
}

void Behaviour::Missing(const std::string& what) const
{
    // The engine's callers catch this, log the line and stop the behaviour; see StopForMissingObject.
    throw MissingObject(const_cast<Behaviour&>(*this), "Screen " + GetScreen().Name() + ": " + TypeName() + " on \"" +
                                                           Object().name + "\" stopped: " + what);
}

std::string Behaviour::ComponentName(const std::type_info& type)
{
    int status = 0;
    // The demangler allocates its result with malloc, so it must be released with free, not
    // delete.
    const std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                      std::free);
    return status == 0 && name ? name.get() : type.name();
}

void StopForMissingObject(const MissingObject& missing)
{
    Behaviour& asker = missing.Asker();
    if (!asker.enabled) return;  // said once
    asker.enabled = false;
    asker.GetScreen().GetEngine().GetLog().Line(missing.what());
    asker.GetScreen().EndSequencesOf(asker);  // a stopped behaviour's timelines stop with it
}

void Behaviour::Start(Sequence sequence) const { GetScreen().Start(std::move(sequence), this); }
Random Behaviour::MakeRandom() const { return GetScreen().MakeRandom(); }
void Behaviour::LoadScreen(const std::string& name) const { GetEngine().LoadScreen(name); }

const BehaviourType* BehaviourRegistry::Find(std::string_view name) const
{
    const auto it = types.find(std::string(name));
    return it == types.end() ? nullptr : &it->second;
}

std::unique_ptr<Behaviour> BehaviourRegistry::Make(const BehaviourType& type) const
{
    auto behaviour = type.make();
    // The behaviour points at the registry's own entry, so the registry must outlive it. Adding
    // more types later does not move the entry.
    behaviour->type = &type;
    return behaviour;
}

bool InvokeOperation(GameObject& object, const std::string& operation, const std::string& argument)
{
    bool found = false;
    // The catch sits inside the loop: a behaviour that stops for a missing object does not cost
    // the others their turn, and its operation still counts as found.
    for (Behaviour* behaviour : object.GetAll<Behaviour>()) {
        if (!behaviour->enabled) continue;
        const BehaviourType* type = behaviour->Type();
        if (!type) continue;
        const auto it = type->operations.find(operation);
        if (it == type->operations.end()) continue;
        found = true;
        try {
            it->second(*behaviour, argument);
        } catch (const MissingObject& missing) {
            StopForMissingObject(missing);
        }
    }
    return found;
}

}  // namespace engine
