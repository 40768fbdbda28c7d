// skeleton.h: the skeletal animation component: a skin by name, animations by name on track 0 with a
// loop flag and a speed factor, and a completion event naming the animation.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/skeleton_data.h"
#include "engine/time.h"

namespace engine {

class Skeleton : public Component {
public:
    /// Called each time an animation completes (a looping one at the end of every loop).
    using CompleteHandler = std::function<void(const std::string& animation)>;

    void SetData(std::shared_ptr<const SkeletonData> data);
    const SkeletonData* Data() const { return data.get(); }

    /// Wears the named skin; false (skin unchanged) when the skeleton has none of that name.
    bool SetSkin(const std::string& name);
    /// Takes the skin off: only the default skin's attachments show.
    void ClearSkin();
    const std::string& SkinName() const { return skinName; }
    /// The skins it may put on while its screen runs, besides the one it wears: a window reads ahead
    /// only their pictures. Until this is called, every skin of its data counts.
    void SetSkinsAhead(std::vector<std::string> names) { skinsAhead = std::move(names); }
    const std::optional<std::vector<std::string>>& SkinsAhead() const { return skinsAhead; }

    /// Puts bones and slots back to the setup pose; it holds until the track moves on (the next frame
    /// of a playing track) or a new animation is set.
    void SetToSetupPose();
    /// Whether the bones and slots stand in the setup pose (no track, or one held by `SetToSetupPose`).
    bool InSetupPose() const { return !track || holdSetupPose; }

    /// Plays `name` on track `track` (only track 0 exists) from its start, replacing what played;
    /// the replaced animation does not complete. False when there is no such animation.
    bool SetAnimation(int track, const std::string& name, bool loop);
    /// Stops every track; the skeleton holds the setup pose.
    void ClearTracks();
    /// The animation on track 0, or "" when none.
    const std::string& CurrentAnimation() const;
    /// Counts the data given, the animations set and the tracks cleared: while it stays, track 0
    /// plays what it played (or nothing, as it did).
    std::uint32_t TrackChanges() const { return trackChanges; }
    /// Whether track 0 plays `animation` (one of `Data()`'s): a look without comparing names.
    bool Plays(const SkeletonData::Animation& animation) const { return track && track->animation == &animation; }
    double TrackTime() const { return track ? track->time : 0; }

    /// Speed factor of every track.
    float timeScale = 1;

    void OnComplete(CompleteHandler handler) { handlers.push_back(std::move(handler)); }

    /// Moves the track on by `seconds` of game time (times `timeScale`). Called by the engine.
    void Advance(double seconds)
    {
        if (!Moves()) return;
        const double step = seconds * timeScale;
        if (step > 0) holdSetupPose = false;  // the track poses the bones again once it moves on
        track->time += step;
        if (track->time + kTimeTolerance >= track->animation->duration) Complete();
    }
    /// Whether `Advance` has anything to move: a track that has not completed, or one that loops.
    bool Moves() const { return track && !(track->completed && !track->loop); }

    /// One attachment to draw: its picture and corners in the object's space, in slot order.
    struct Quad {
        std::string image;
        std::array<Vec2, 4> corners;  // bottom left, bottom right, top right, top left
        Color color;
    };
    /// The current pose as quads; computed on demand, only for drawing.
    std::vector<Quad> Pose() const;

private:
    friend class Screen;
    /// Given its number among the screen's skeletons when the screen starts; tells it at once whether it
    /// moves (one can start while the screen is built).
    void Numbered(Screen& by, std::uint32_t slot);
    /// Tells the screen, once numbered, whether it moves: the frame's step visits only those that do.
    void TellScreen();
    /// The track reached its animation's end: it loops or holds, and the handlers hear of it.
    void Complete();

    struct Track {
        const SkeletonData::Animation* animation;
        bool loop;
        double time;
        bool completed;  // a non-looping animation completes once, then holds its last frame
    };

    std::shared_ptr<const SkeletonData> data;
    const SkeletonData::Skin* skin = nullptr;
    std::string skinName;
    std::optional<std::vector<std::string>> skinsAhead;
    std::optional<Track> track;
    bool holdSetupPose = false;
    std::uint32_t trackChanges = 0;
    std::deque<CompleteHandler> handlers;  // a handler may add one: the others stay where they are
    Screen* numberedBy = nullptr;          // the screen that numbered it, and its number in hierarchy order
    std::uint32_t screenSlot = 0;
};

}  // namespace engine
