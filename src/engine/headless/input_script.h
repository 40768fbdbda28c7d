// input_script.h: scripted input for headless runs, one event a line (format in docs/input-scripts.md).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/synthetic_input.h"

namespace engine {

class Engine;

struct ScriptEvent {
    enum class Kind { Tap, Down, Up, TapObject, DownObject, UpObject, Press, Key } kind;
    double time = 0;      // seconds of the run's clock
    Vec2 point;           // Tap, Down, Up: reference units
    std::string subject;  // object name, operation or key
    int line = 0;
};

/// The events in time order, or nothing with `error` naming the line at fault.
std::optional<std::vector<ScriptEvent>> ParseInputScript(const std::string& text, std::string& error);

/// Feeds due events into the engine's input before each frame.
class ScriptPlayer {
public:
    explicit ScriptPlayer(std::vector<ScriptEvent> events) : events(std::move(events)) {}

    /// Pushes the events whose time has come by `clock` (the clock of the frame about to run).
    void Feed(Engine& engine, double clock)
    {
        if (!Finished()) FeedDue(engine, clock);  // most runs (a bot's) have no script, or it has ended
    }
    bool Finished() const { return next >= events.size(); }

private:
    void FeedDue(Engine& engine, double clock);

    std::vector<ScriptEvent> events;
    std::size_t next = 0;
};

}  // namespace engine
