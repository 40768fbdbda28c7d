// screen_loader.h: builds a screen from assets/screens/<Name>.json, its includes expanded. A file that
// is missing or wrong leaves the loaded screen in place, with one log line.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class BehaviourRegistry;
class Engine;
class GameObject;
class Screen;

class ScreenLoader {
public:
    ScreenLoader(Engine& engine, const BehaviourRegistry& behaviours) : engine(engine), behaviours(behaviours) {}

    /// `Read` and then `Build` with `seed`: the screen, or nothing (and one log line).
    std::unique_ptr<Screen> Load(const std::string& name, std::uint64_t seed);

    /// The screen's objects with includes expanded and every reference checked; nothing (and one log
    /// line) when the screen is missing or wrong.
    std::optional<nlohmann::json> Read(const std::string& name);

    /// Builds the screen's objects from what `Read` gave; nothing (and one log line) when a value is
    /// of the wrong kind. The caller runs the creation routines (`Screen::Finish`).
    std::unique_ptr<Screen> Build(const nlohmann::json& description, std::uint64_t seed);

private:
    bool Expand(nlohmann::json& objects, const std::string& file, int depth);
    bool Check(const nlohmann::json& object, const std::string& file);
    /// Logs each button target, button operation and clip event operation the screen lacks, one
    /// line each; the screen still loads, and the missing call logs again if it is ever made.
    void CheckReferences(const nlohmann::json& objects);
    /// Whether a behaviour of `object` offers `operation`.
    bool Offers(const nlohmann::json& object, const std::string& operation) const;
    std::unique_ptr<GameObject> MakeObject(const nlohmann::json& object, Screen& screen);
    void Fail(const std::string& file, const std::string& problem);

    Engine& engine;
    const BehaviourRegistry& behaviours;
    std::string screenName;
    std::size_t expandedObjects = 0;  // includes may repeat a file: the total is capped
};

}  // namespace engine
