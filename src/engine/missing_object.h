// missing_object.h: what a behaviour's `Require` throws when its screen lacks an object or component.
// The engine catches it wherever it calls into behaviours, logs its line and stops the behaviour.
#pragma once

#include <stdexcept>
#include <string>

namespace engine {

class Behaviour;

class MissingObject : public std::runtime_error {
public:
    /// `line` is the whole log line: the screen, the behaviour and what it did not find.
    MissingObject(Behaviour& asker, const std::string& line) : std::runtime_error(line), asker(&asker) {}
    /// The behaviour that asked; it is stopped (disabled) when the engine catches this.
    Behaviour& Asker() const { return *asker; }

private:
    Behaviour* asker;
};

/// Logs the line and disables the behaviour that asked, once.
void StopForMissingObject(const MissingObject& missing);

}  // namespace engine
