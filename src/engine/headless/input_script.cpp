// input_script.cpp: parses and plays input scripts through the real input path.
#include "engine/headless/input_script.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/components.h"
#include "engine/engine.h"
#include "engine/json_limits.h"
#include "engine/log.h"
#include "engine/screen.h"

namespace engine {

namespace {
// About four months of the run's clock: past any run, short of what a double holds exactly.
constexpr double kMaxScriptSeconds = 1e7;
}  // namespace

// Reads script text into events sorted by time, then hands them to the engine as the clock reaches
// them. Parsing gives up at the first bad line and returns no events at all. The sorted order lets
// the player keep a single index, `next`, and stop at the first event not yet due. Object and
// operation names stay text until then, and are looked up in the engine as it stands in that
// frame.
std::optional<std::vector<ScriptEvent>> ParseInputScript(const std::string& text, std::string& error)
{
    std::vector<ScriptEvent> events;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string verb;
        ScriptEvent event{};
        event.line = number;
        if (!(words >> event.time)) {
            // Blank and comment-only lines also fail the read of a time; they are skipped but
            // still counted in `number`.
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
            error = "line " + std::to_string(number) + ": expected a time in seconds";
            return std::nullopt;
        }
        if (!(words >> verb)) {
            error = "line " + std::to_string(number) + ": expected an event after the time";
            return std::nullopt;
        }
        bool ok = true;
        if (verb == "tap" || verb == "down" || verb == "up") {
            event.kind = verb == "tap"    ? ScriptEvent::Kind::Tap
                         : verb == "down" ? ScriptEvent::Kind::Down
                                          : ScriptEvent::Kind::Up;
            ok = static_cast<bool>(words >> event.point.x >> event.point.y);
        } else if (verb == "tap-object" || verb == "down-object" || verb == "up-object") {
            event.kind = verb == "tap-object"    ? ScriptEvent::Kind::TapObject
                         : verb == "down-object" ? ScriptEvent::Kind::DownObject
                                                 : ScriptEvent::Kind::UpObject;
            // Takes the rest of the line, so a name may hold spaces: "2 tap-object Play Button"
            // gives "Play Button". `press` and `key` read one word.
            std::getline(words >> std::ws, event.subject);
        } else if (verb == "press") {
            event.kind = ScriptEvent::Kind::Press;
            words >> event.subject;
        } else if (verb == "key") {
            event.kind = ScriptEvent::Kind::Key;
            words >> event.subject;
        } else {
            error = "line " + std::to_string(number) + ": unknown event \"" + verb + "\"";
            return std::nullopt;
        }
        while (!event.subject.empty() && std::isspace(static_cast<unsigned char>(event.subject.back())))
            event.subject.pop_back();
        // Leans on the order of `Kind`: TapObject and those after it need a subject, the three
        // before it a point.
        if (!ok || (event.kind >= ScriptEvent::Kind::TapObject && event.subject.empty()) || event.time < 0) {
            error = "line " + std::to_string(number) + ": incomplete \"" + verb + "\" event";
            return std::nullopt;
        }
        if (event.time > kMaxScriptSeconds || std::abs(event.point.x) > kMaxCoordinate ||
            std::abs(event.point.y) > kMaxCoordinate) {
            error = "line " + std::to_string(number) + ": a number of \"" + verb + "\" is out of range";
            return std::nullopt;
        }
        events.push_back(event);
    }
    // Stable, so events of equal time keep their line order: a `down` then an `up`, both at 2,
    // stay a press before a release.
    std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    return events;
}

void ScriptPlayer::FeedDue(Engine& engine, double clock)
{
    // The slack absorbs rounding in the clock: at 0.4999999999 an event set for 0.5 still goes
    // out, not a frame late.
    while (next < events.size() && events[next].time <= clock + 1e-9) {
        // Steps on before the event is handled, so one whose target isn't found is logged and
        // dropped, not tried again next frame.
        const ScriptEvent& e = events[next++];
        std::optional<Vec2> point;
        switch (e.kind) {
        case ScriptEvent::Kind::Tap:
        case ScriptEvent::Kind::Down:
        case ScriptEvent::Kind::Up: point = e.point; break;
        case ScriptEvent::Kind::TapObject:
        case ScriptEvent::Kind::DownObject:
        case ScriptEvent::Kind::UpObject: point = ObjectCentre(engine, e.subject); break;
        case ScriptEvent::Kind::Press: point = ButtonCentre(engine, e.subject); break;
        // A key has no point, so it skips the check and the touch below.
        case ScriptEvent::Kind::Key: engine.GetInput().Push({InputEvent::Kind::KeyDown, 0, {}, e.subject}); continue;
        }
        if (!point) {
            engine.GetLog().Line("Input script line " + std::to_string(e.line) + ": nothing named " + e.subject);
            continue;
        }
        // Tap, TapObject and Press set both flags; the down kinds only press, the up kinds only
        // release.
        const bool press = e.kind != ScriptEvent::Kind::Up && e.kind != ScriptEvent::Kind::UpObject;
        const bool release = e.kind != ScriptEvent::Kind::Down && e.kind != ScriptEvent::Kind::DownObject;
        TouchCanvasPoint(engine, *point, press, release);
    }
}

}  // namespace engine
