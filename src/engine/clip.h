// clip.h: keyframed clips that move, turn, scale, colour and switch objects, and call operations at
// given times. Data in assets/clips/<Name>.json (format in docs/formats.md).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/time.h"

namespace engine {

class GameObject;
class Image;
class Text;

struct ClipData {
    enum class Property { Position, X, Y, Rotation, Scale, Color, Alpha, Active, ImageEnabled, TextEnabled };
    struct Key {
        double time = 0;
        std::array<float, 4> value{};
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct Track {
        /// "" for the player's own object, else child names joined by '/'.
        std::string path;
        Property property = Property::Position;
        std::vector<Key> keys;  // by time
        friend bool operator==(const Track&, const Track&) = default;
    };
    struct Event {
        double time = 0;
        std::string operation;
        std::string argument;
        friend bool operator==(const Event&, const Event&) = default;
    };

    double length = 0;
    bool loop = false;
    std::vector<Track> tracks;
    std::vector<Event> events;  // by time
    friend bool operator==(const ClipData&, const ClipData&) = default;
};

/// The clip, or null with `error` saying what is wrong.
std::shared_ptr<const ClipData> ParseClip(const std::string& text, std::string& error);

/// Plays one clip at a time on its object; the default clip plays with `Play()`.
class ClipPlayer : public Component {
public:
    /// Clip names this player knows, and the one `Play()` plays.
    std::vector<std::string> clips;
    std::string defaultClip;
    bool playOnStart = false;

    /// Plays the default clip from its start.
    void Play();
    /// Plays the named clip from its start; an unknown name logs once and plays nothing.
    void Play(const std::string& name);
    /// Stops the clip where it is; objects keep what the clip last gave them.
    void Stop();
    bool IsPlaying() const { return current != nullptr; }
    bool IsPlaying(const std::string& name) const { return current && currentName == name; }
    const std::string& CurrentClip() const { return currentName; }
    /// The clip playing, as `Resources::Clip` gave it; null when none plays.
    const ClipData* CurrentData() const { return current.get(); }
    /// Seconds into the current clip.
    double ClipTime() const { return time; }

    /// Moves the clip on by `seconds` of game time: applies its tracks and fires, exactly once each,
    /// the events whose time it passes. Called by the engine once a frame.
    void Advance(double seconds)
    {
        // Most steps stay inside the clip and reach no event: they only sample it.
        const double upper = time + seconds;
        if (current && upper + kTimeTolerance < length && nextEventAt > upper + kTimeTolerance) {
            time = upper;
            Apply(time);
            return;
        }
        AdvanceFar(seconds);
    }

private:
    friend class Screen;
    /// Given its number among the screen's players when the screen starts; tells it at once whether it
    /// moves (one can start while the screen is built).
    void Numbered(Screen& by, std::uint32_t slot);
    /// Tells the screen, once numbered, whether it moves: the frame's step visits only those that do.
    void TellScreen();

    /// A track with its object, and the pictures and texts it colours or switches, found once
    /// when the clip starts: [firstImage, endImage) in `boundImages`, the same for texts.
    struct Bound {
        const ClipData::Track* track;
        GameObject* target;
        std::uint32_t firstImage, endImage, firstText, endText;
        std::uint32_t segment;  // the key the last sample started from
        /// The span of clip time [from, until) the last sample fell in, and the value there: `base +
        /// delta * t` with t = (at - origin) / length, or `base` alone where it holds (between equal
        /// keys, on a step, before the first key or after the last). Empty until the first sample.
        double from = 0, until = -1, origin = 0, length = 0;
        double afterFirst = 0;  // the first time after the first key's (found once: a library call)
        bool holds = false;
        std::array<float, 4> base{}, delta{};
    };
    /// The clip by its name, from the resources the first time (which report a missing one).
    std::shared_ptr<const ClipData> Load(const std::string& name);
    void Bind(const ClipData& clip);
    void Apply(double at);
    /// Finds the span of `b`'s track that `at` falls in (see Bound).
    [[gnu::noinline]] static void FindSpan(Bound& b, double at);
    /// Writes a value of `b`'s property to its object, pictures or texts.
    void Write(const Bound& b, const std::array<float, 4>& v);
    /// Writes the value `b` holds, unless its object's rect shows it already (bit for bit): a clip
    /// that holds still changes no rect.
    void WriteHeld(const Bound& b);
    /// The step that reaches an event, the clip's end or a loop's.
    void AdvanceFar(double seconds);
    /// Fires the events not reached yet up to `upper` (moved on by the tolerance, so that 30 steps of
    /// 1/60 reach an event at 0.5); false when an event played or stopped a clip.
    [[gnu::noinline]] bool Fire(double upper, unsigned playing);
    /// The clip's events are all ahead again: it starts, or loops.
    void RewindEvents();
    /// Forgets the clip: nothing plays (its binding stays for the next play).
    void Finish();

    std::vector<std::pair<std::string, std::shared_ptr<const ClipData>>> loaded;
    std::shared_ptr<const ClipData> current;
    std::string currentName;
    /// The tracks of `boundClip` (the clip played last, kept by `loaded`), bound to what they move.
    std::vector<Bound> bound;
    const ClipData* boundClip = nullptr;
    std::vector<Image*> boundImages;
    std::vector<Text*> boundTexts;
    double time = 0;
    double length = 0;  // the clip's, and whether it loops over a length, kept when it starts
    bool loops = false;
    /// The first event not reached yet, and its time (infinite when none is left).
    std::uint32_t nextEvent = 0;
    double nextEventAt = 0;
    unsigned generation = 0;       // bumps when an event plays or stops a clip
    Screen* numberedBy = nullptr;  // the screen that numbered it, and its number in hierarchy order
    std::uint32_t screenSlot = 0;
};

}  // namespace engine
