// behaviour.cpp: the registry and the shortcuts behaviours use to reach the engine.
#include "engine/behaviour.h"

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/screen.h"

namespace engine {

const std::string& Behaviour::TypeName() const
{
    static const std::string unnamed;
    return type ? type->name : unnamed;
}

Engine& Behaviour::GetEngine() const { return GetScreen().GetEngine(); }
Settings& Behaviour::GetSettings() const { return GetEngine().GetSettings(); }
const Time& Behaviour::GetTime() const { return GetEngine().GetTime(); }
Input& Behaviour::GetInput() const { return GetEngine().GetInput(); }
Log& Behaviour::GetLog() const { return GetEngine().GetLog(); }
Resources& Behaviour::GetResources() const { return GetEngine().GetResources(); }
GameObject* Behaviour::Find(std::string_view name) const { return GetScreen().Find(name); }
void Behaviour::Start(Sequence sequence) const { GetScreen().Start(std::move(sequence)); }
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
    behaviour->type = &type;
    return behaviour;
}

bool InvokeOperation(GameObject& object, const std::string& operation, const std::string& argument)
{
    bool found = false;
    for (Behaviour* behaviour : object.GetAll<Behaviour>()) {
        if (!behaviour->enabled) continue;
        const BehaviourType* type = behaviour->Type();
        if (!type) continue;
        const auto it = type->operations.find(operation);
        if (it == type->operations.end()) continue;
        found = true;
        it->second(*behaviour, argument);
    }
    return found;
}

}  // namespace engine
