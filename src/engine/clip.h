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
    void Advance(double seconds);

private:
    /// A track with its object, and the pictures and texts it colours or switches, found once
    /// when the clip starts: [firstImage, endImage) in `boundImages`, the same for texts.
    struct Bound {
        const ClipData::Track* track;
        GameObject* target;
        std::uint32_t firstImage, endImage, firstText, endText;
        std::uint32_t segment;  // the key the last sample started from
    };
    /// The clip by its name, from the resources the first time (which report a missing one).
    std::shared_ptr<const ClipData> Load(const std::string& name);
    void Bind(const ClipData& clip);
    void Apply(double at);
    /// Fires the events of `clip` in (lower, upper], or [lower, upper] when `includeLower`, both ends
    /// moved on by the tolerance; false when an event played or stopped a clip.
    [[gnu::noinline]] bool Fire(const ClipData& clip, double lower, double upper, bool includeLower, unsigned playing);

    std::vector<std::pair<std::string, std::shared_ptr<const ClipData>>> loaded;
    std::shared_ptr<const ClipData> current;
    std::string currentName;
    std::vector<Bound> bound;
    std::vector<Image*> boundImages;
    std::vector<Text*> boundTexts;
    double time = 0;
    bool started = false;
    unsigned generation = 0;  // bumps when an event plays or stops a clip
};

}  // namespace engine
