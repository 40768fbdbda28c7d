// skeleton.cpp: track timing, completion events and posing for the renderer.
#include "engine/skeleton.h"

#include <algorithm>
#include <cmath>

#include "engine/screen.h"
#include "engine/time.h"

namespace engine {

namespace {

// CurrentAnimation returns a reference, so the case without a track needs a string that outlives
// the call.
const std::string kNone;

// Linear interpolation held flat outside the keys; `second` picks `b` over `a`. Keys must be
// non-empty and sorted by time. With values 10 at time 1 and 20 at time 3, t = 2.5 is three
// quarters of the way and gives 17.5.
float SampleKeys(const std::vector<SkeletonData::Key>& keys, float t, bool second)
{
    auto value = [second](const SkeletonData::Key& k) { return second ? k.b : k.a; };
    if (t <= keys.front().time) return value(keys.front());
    if (t >= keys.back().time) return value(keys.back());
    // The two returns above leave t strictly between the first and last key, so `next` has a key
    // before it and is never end(), and the two times differ in the division.
    const auto next =
        std::upper_bound(keys.begin(), keys.end(), t, [](float x, const SkeletonData::Key& k) { return x < k.time; });
    const auto& a = *(next - 1);
    const auto& b = *next;
    return Lerp(value(a), value(b), (t - a.time) / (b.time - a.time));
}

}  // namespace

// The skin and the track's animation are raw pointers found in the old data, which may be freed
// here, so both are dropped with it.
void Skeleton::SetData(std::shared_ptr<const SkeletonData> newData)
{
    data = std::move(newData);
    skin = nullptr;
    skinName.clear();
    track.reset();
    ++trackChanges;
    TellScreen();
}

// An unknown name returns false and leaves the former skin and its name in place.
bool Skeleton::SetSkin(const std::string& name)
{
    if (!data) return false;
    const SkeletonData::Skin* found = data->FindSkin(name);
    if (!found) return false;
    skin = found;
    skinName = name;
    return true;
}

void Skeleton::ClearSkin()
{
    skin = nullptr;
    skinName.clear();
}

// Keeps the track but makes Pose ignore its timelines until the next successful SetAnimation.
void Skeleton::SetToSetupPose() { holdSetupPose = true; }

bool Skeleton::SetAnimation(int trackIndex, const std::string& name, bool loop)
{
    // Track 0 is the only one; a refused call leaves whatever is playing untouched.
    if (!data || trackIndex != 0) return false;
    const SkeletonData::Animation* animation = data->FindAnimation(name);
    if (!animation) return false;
    // Naming the animation already playing restarts it from time 0.
    track = Track{animation, loop, 0, false};
    holdSetupPose = false;
    ++trackChanges;
    TellScreen();
    return true;
}

void Skeleton::ClearTracks()
{
    track.reset();
    ++trackChanges;
    TellScreen();
}

void Skeleton::Numbered(Screen& by, std::uint32_t slot)
{
    numberedBy = &by;
    screenSlot = slot;
    TellScreen();
}

// Moves() is read at the moment of the call, so callers change the track first and tell the screen
// afterwards.
void Skeleton::TellScreen()
{
    if (numberedBy) numberedBy->SkeletonMoves(screenSlot, Moves());
}

const std::string& Skeleton::CurrentAnimation() const { return track ? track->animation->name : kNone; }

// Needs a track: it is dereferenced unchecked.
void Skeleton::Complete()
{
    const double duration = track->animation->duration;
    // A loop with next to no duration takes the other branch and ends, since fmod by zero would
    // give NaN. Otherwise the overshoot carries over: duration 2 and time 2.5 continue at 0.5.
    if (track->loop && duration > kTimeTolerance) {
        // Within the tolerance of the end counts as the end, so one loop completes once.
        track->time = std::fmod(track->time, duration);
        if (track->time + kTimeTolerance >= duration) track->time = 0;
    } else {
        track->completed = true;
        // Pinned to the end, so Pose goes on showing the last keys.
        track->time = duration;
        TellScreen();
    }
    // A handler may replace the animation: the name is copied first. One added meanwhile hears of
    // the next completion, not this one.
    const std::string name = track->animation->name;
    for (std::size_t i = 0, count = handlers.size(); i < count; ++i) handlers[i](name);
}

// Starts from the setup values on each call, lays the track's timelines over them, chains the
// bones into world transforms and emits at most one quad per slot, in slot order.
std::vector<Skeleton::Quad> Skeleton::Pose() const
{
    std::vector<Quad> quads;
    if (!data) return quads;
    const auto& bones = data->bones;
    std::vector<float> rotation(bones.size()), tx(bones.size()), ty(bones.size()), sx(bones.size()), sy(bones.size());
    for (std::size_t i = 0; i < bones.size(); ++i) {
        rotation[i] = bones[i].rotation;
        tx[i] = bones[i].x;
        ty[i] = bones[i].y;
        sx[i] = bones[i].scaleX;
        sy[i] = bones[i].scaleY;
    }
    // An empty optional means the slot shows nothing.
    std::vector<std::optional<std::string>> attachment(data->slots.size());
    std::vector<Color> slotColor(data->slots.size());
    for (std::size_t i = 0; i < data->slots.size(); ++i) {
        if (!data->slots[i].attachment.empty()) attachment[i] = data->slots[i].attachment;
        slotColor[i] = data->slots[i].color;
    }
    if (track && !holdSetupPose) {
        const float t = static_cast<float>(track->time);
        for (const auto& timeline : track->animation->bones) {
            const int b = timeline.bone;
            switch (timeline.kind) {
            case SkeletonData::BoneTimeline::Kind::Rotate: rotation[b] += SampleKeys(timeline.keys, t, false); break;
            case SkeletonData::BoneTimeline::Kind::Translate:
                tx[b] += SampleKeys(timeline.keys, t, false);
                ty[b] += SampleKeys(timeline.keys, t, true);
                break;
            case SkeletonData::BoneTimeline::Kind::Scale:
                // Scale keys multiply the setup value while rotation and translation keys add to
                // it: setup 2 with key 1.5 gives 3.
                sx[b] *= SampleKeys(timeline.keys, t, false);
                sy[b] *= SampleKeys(timeline.keys, t, true);
                break;
            }
        }
        for (const auto& timeline : track->animation->slots) {
            // Attachments switch without blending: the last listed key at or before t wins, and
            // before the first key the setup attachment stays.
            for (const auto& key : timeline.attachments)
                if (key.time <= t) attachment[timeline.slot] = key.name;
            const auto& colors = timeline.colors;
            // Colour keys replace the setup colour, even before the first key's time.
            if (!colors.empty()) {
                if (t <= colors.front().first)
                    slotColor[timeline.slot] = colors.front().second;
                else if (t >= colors.back().first)
                    slotColor[timeline.slot] = colors.back().second;
                else
                    for (std::size_t k = 1; k < colors.size(); ++k)
                        if (t < colors[k].first) {
                            // `k` is the first key later than t: with keys at 0 and 4, t = 1 gives
                            // 0.25.
                            const float f = (t - colors[k - 1].first) / (colors[k].first - colors[k - 1].first);
                            slotColor[timeline.slot] = Lerp(colors[k - 1].second, colors[k].second, f);
                            break;
                        }
            }
        }
    }
    std::vector<Affine> world(bones.size());
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const Affine local =
            Affine::Translate({tx[i], ty[i]}) * Affine::RotateDegrees(rotation[i]) * Affine::Scale({sx[i], sy[i]});
        // A parent must come before its children in `bones`, as its world transform is read in
        // this same pass.
        world[i] = bones[i].parent >= 0 ? world[static_cast<std::size_t>(bones[i].parent)] * local : local;
    }
    for (std::size_t i = 0; i < data->slots.size(); ++i) {
        if (!attachment[i]) continue;
        const SkeletonData::Attachment* found = nullptr;
        const int slot = static_cast<int>(i);
        // The chosen skin is asked first and the default fills in, so a skin needs to hold only
        // what it changes.
        for (const SkeletonData::Skin* s : {skin, &data->defaultSkin}) {
            if (!s) continue;
            if (const auto it = s->find(slot); it != s->end())
                if (const auto a = it->second.find(*attachment[i]); a != it->second.end()) {
                    found = &a->second;
                    break;
                }
        }
        if (!found) continue;
        const Affine m = world[static_cast<std::size_t>(data->slots[i].bone)] *
                         Affine::Translate({found->x, found->y}) * Affine::RotateDegrees(found->rotation);
        // Corners lie half a size either side of the attachment's origin: width 40 spans -20 to
        // 20.
        const float hw = found->width / 2, hh = found->height / 2;
        const Color& a = found->color;
        const Color& s = slotColor[i];
        quads.push_back({found->image,
                         {m.Apply({-hw, -hh}), m.Apply({hw, -hh}), m.Apply({hw, hh}), m.Apply({-hw, hh})},
                         {a.r * s.r, a.g * s.g, a.b * s.b, a.a * s.a}});
    }
    return quads;
}

}  // namespace engine
