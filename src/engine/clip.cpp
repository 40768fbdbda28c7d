// clip.cpp: clip parsing, sampling and event firing.
#include "engine/clip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/behaviour.h"
#include "engine/components.h"
#include "engine/engine.h"
#include "engine/json_limits.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "engine/screen.h"
#include "engine/time.h"

namespace engine {

namespace {

// Turns clip JSON into checked, time-sorted tracks and events, and plays them on an object and its
// descendants. Play loads a clip, binds its tracks to their targets and writes the pose at time 0.
// A step then moves the time, writes the tracks through Apply and only afterwards calls the events
// reached, so an operation sees the pose of its moment. Each bound track remembers the span of
// time its current values serve, and is searched again only when the time leaves it. Play and Stop
// change `generation`, which tells a running step that an event has replaced or stopped its clip.
struct PropertyName {
    const char* name;
    ClipData::Property property;
    int width;
};
// The width is how many values follow the time in a key: a "color" key has five elements, a
// "rotation" key two. A key stores four values, so no width may exceed 4.
constexpr PropertyName kProperties[] = {
    {"position", ClipData::Property::Position, 2},
    {"x", ClipData::Property::X, 1},
    {"y", ClipData::Property::Y, 1},
    {"rotation", ClipData::Property::Rotation, 1},
    {"scale", ClipData::Property::Scale, 2},
    {"color", ClipData::Property::Color, 4},
    {"alpha", ClipData::Property::Alpha, 1},
    {"active", ClipData::Property::Active, 1},
    {"imageEnabled", ClipData::Property::ImageEnabled, 1},
    {"textEnabled", ClipData::Property::TextEnabled, 1},
};

// A step property keeps the earlier key's value until the next key's time. With 0 at 0 s and 1 at
// 1 s, an object is still inactive at 0.9 s, where a blend would have passed the 0.5 threshold in
// Write.
bool IsStep(ClipData::Property p)
{
    return p == ClipData::Property::Active || p == ClipData::Property::ImageEnabled ||
           p == ClipData::Property::TextEnabled;
}

// Walks down one child name per part of the path. An empty path is the root itself, the first of
// several children with the same name wins, and a name not found gives null.
GameObject* ResolvePath(GameObject& root, const std::string& path)
{
    GameObject* at = &root;
    std::size_t begin = 0;
    while (at && begin < path.size()) {
        // The last part has no slash after it: `find` then gives npos, cut here to the path's
        // size, and `begin` passes the end and stops the loop.
        const std::size_t end = std::min(path.find('/', begin), path.size());
        const std::string part = path.substr(begin, end - begin);
        GameObject* next = nullptr;
        for (const auto& child : at->Children())
            if (child->name == part) {
                next = child.get();
                break;
            }
        at = next;
        begin = end + 1;
    }
    return at;
}

}  // namespace

// Gives null with `error` set at the first problem found, so a clip is never half loaded.
std::shared_ptr<const ClipData> ParseClip(const std::string& text, std::string& error)
{
    const auto json = ParseJson(text, error);
    if (!json) return nullptr;
    if (!json->is_object()) {
        error = "not a JSON object";
        return nullptr;
    }
    try {
        auto clip = std::make_shared<ClipData>();
        clip->length = NumberAt(*json, "length", 0.0, 0, kMaxSeconds);
        clip->loop = BoolAt(*json, "loop", false);
        for (const auto& t : ListAt(*json, "tracks")) {
            ClipData::Track track;
            track.path = StringAt(t, "path");
            const std::string property = RequiredString(t, "property");
            const auto* known = std::find_if(std::begin(kProperties), std::end(kProperties),
                                             [&](const PropertyName& p) { return property == p.name; });
            if (known == std::end(kProperties)) {
                error = "unknown property \"" + property + "\"";
                return nullptr;
            }
            track.property = known->property;
            for (const auto& k : ListAt(t, "keys")) {
                if (!k.is_array() || static_cast<int>(k.size()) != known->width + 1) {
                    error =
                        "a key of \"" + property + "\" needs a time and " + std::to_string(known->width) + " values";
                    return nullptr;
                }
                ClipData::Key key;
                key.time = NumberIn(k[0], "time", 0, kMaxSeconds);
                for (int i = 0; i < known->width; ++i)
                    key.value[i] = static_cast<float>(NumberIn(k[i + 1], property, -kMaxCoordinate, kMaxCoordinate));
                track.keys.push_back(key);
            }
            // Binding and sampling read the first and last key without a check, so a track must
            // have at least one.
            if (track.keys.empty()) {
                error = "a track of \"" + property + "\" has no keys";
                return nullptr;
            }
            // The search for a span relies on this order. Being stable, the sort leaves keys of
            // equal time in file order, which makes a jump possible: the values lead up to the
            // earlier one and go on from the later.
            std::stable_sort(track.keys.begin(), track.keys.end(),
                             [](const auto& a, const auto& b) { return a.time < b.time; });
            // The length grows to take in the last key: a stated length of 1 with a key at 1.5
            // becomes 1.5. Events stretch it the same way below.
            clip->length = std::max(clip->length, track.keys.back().time);
            clip->tracks.push_back(std::move(track));
        }
        for (const auto& e : ListAt(*json, "events")) {
            clip->events.push_back({NumberIn(e.at("time"), "time", 0, kMaxSeconds), RequiredString(e, "operation"),
                                    StringAt(e, "argument")});
            clip->length = std::max(clip->length, clip->events.back().time);
        }
        std::stable_sort(clip->events.begin(), clip->events.end(),
                         [](const auto& a, const auto& b) { return a.time < b.time; });
        return clip;
    } catch (const std::exception& e) {  // nlohmann's errors and the limits'
        error = e.what();
        return nullptr;
    }
}

void ClipPlayer::Play()
{
    if (defaultClip.empty()) return;
    Play(defaultClip);
}

// Starts `name` from the beginning, even when it is already playing. A clip that cannot be loaded
// leaves the player idle. Events at time 0 are not called here but by a later step.
void ClipPlayer::Play(const std::string& name)
{
    ++generation;
    auto clip = Load(name);
    current = clip;
    // Assigned in place, so the name keeps its room from one clip to the next.
    if (clip)
        currentName = name;
    else
        currentName.clear();
    time = 0;
    TellScreen();
    if (!clip) return;
    length = clip->length;
    // A loop must be longer than the tolerance, because every lap in AdvanceFar has to use up some
    // of the step; with a length of 0 its loop would never end.
    loops = clip->loop && clip->length > kTimeTolerance;
    RewindEvents();
    // A screen's objects and components stay as they were built: the clip played last (a score's
    // pulse, again at each kill) finds what it found before, and only its spans are forgotten.
    if (clip.get() == boundClip)
        for (Bound& b : bound) {
            // A span from 0 until -1 contains no time, so the next Apply has to search for a new
            // one.
            b.segment = 0;
            b.from = 0;
            b.until = -1;
        }
    else
        Bind(*clip);
    Apply(0);
}

// Needs a current clip. With no events the next one lies at infinity, so the quick test in
// AdvanceFar never finds one due.
void ClipPlayer::RewindEvents()
{
    nextEvent = 0;
    nextEventAt = current->events.empty() ? std::numeric_limits<double>::infinity() : current->events.front().time;
}

// Ends playback but leaves the last written values on the objects and keeps the bindings, so
// playing the same clip again needs no new search for targets.
void ClipPlayer::Finish()
{
    current.reset();
    currentName.clear();
    TellScreen();
}

// Reports at once, since a clip may have started before the screen gave this player its slot.
void ClipPlayer::Numbered(Screen& by, std::uint32_t slot)
{
    numberedBy = &by;
    screenSlot = slot;
    TellScreen();
}

void ClipPlayer::TellScreen()
{
    if (numberedBy) numberedBy->ClipPlayerMoves(screenSlot, IsPlaying());
}

// Only clips that loaded are remembered; a name that failed is asked of the resources again next
// time.
std::shared_ptr<const ClipData> ClipPlayer::Load(const std::string& name)
{
    // The resources keep every clip they parsed: what they gave once they give again.
    for (const auto& [known, data] : loaded)
        if (known == name) return data;
    auto data = GetScreen().GetEngine().GetResources().Clip(name);
    if (data) loaded.emplace_back(name, data);
    return data;
}

// Resolves targets once per clip, so that sampling does no name lookups. A track whose path leads
// nowhere is left out and the others still play.
void ClipPlayer::Bind(const ClipData& clip)
{
    boundClip = &clip;
    bound.clear();
    boundImages.clear();
    boundTexts.clear();
    for (const auto& track : clip.tracks) {
        GameObject* target = ResolvePath(Object(), track.path);
        if (!target) continue;
        Bound b{&track, target, 0, 0, 0, 0, 0};
        // Spans include their start but not their end, while the first key must also hold at its
        // own time. For a key at 0.5 this is the next double above 0.5, so `at < afterFirst` means
        // the same as `at <= 0.5`.
        b.afterFirst = std::nextafter(track.keys.front().time, std::numeric_limits<double>::infinity());
        // Each track owns a range of the shared lists, kept as indexes because the lists may move
        // while they grow. A track that drives no pictures or texts gets empty ranges.
        b.firstImage = static_cast<std::uint32_t>(boundImages.size());
        b.firstText = static_cast<std::uint32_t>(boundTexts.size());
        const auto p = track.property;
        if (p == ClipData::Property::Color || p == ClipData::Property::Alpha || p == ClipData::Property::ImageEnabled)
            for (Image* image : target->GetAll<Image>()) boundImages.push_back(image);
        if (p == ClipData::Property::Color || p == ClipData::Property::Alpha || p == ClipData::Property::TextEnabled)
            for (Text* text : target->GetAll<Text>()) boundTexts.push_back(text);
        b.endImage = static_cast<std::uint32_t>(boundImages.size());
        b.endText = static_cast<std::uint32_t>(boundTexts.size());
        bound.push_back(b);
    }
}

// The new generation makes a step that is still calling events return without touching the clip
// again; Finish alone does not change it.
void ClipPlayer::Stop()
{
    ++generation;
    Finish();
}

// Sets the span around `at` and the values that serve it. Take keys 10 at 0 s, 20 at 1 s and 20 at
// 3 s: at 0.5 the base is 10 and the delta 10, so Apply writes 10 + 10 * 0.5 = 15; at 2 the delta
// is zero and 20 is held; from 3 on the last key holds for good.
void ClipPlayer::FindSpan(Bound& b, double at)
{
    const auto& keys = b.track->keys;
    constexpr double kNever = std::numeric_limits<double>::infinity();
    auto hold = [&b](double from, double until, const std::array<float, 4>& value) {
        b.from = from;
        b.until = until;
        b.holds = true;
        b.base = value;
    };
    // The first key holds up to its time, the last from its own on (as `<=` and `>=` would say).
    const double afterFirst = b.afterFirst;
    if (at < afterFirst) return hold(-kNever, afterFirst, keys.front().value);
    // The larger of the two keeps this span from overlapping the first one when the track has a
    // single key.
    if (at >= keys.back().time) return hold(std::max(keys.back().time, afterFirst), kNever, keys.back().value);
    // The key before the first one later than `at`, the one a binary search over the keys finds.
    // Clips move on in small steps, so it is nearly always the last one found, or the one after.
    auto within = [&](std::size_t i) { return i + 1 < keys.size() && keys[i].time <= at && at < keys[i + 1].time; };
    std::size_t first = b.segment;
    // Here `at` is past the first key and before the last, so the binary search finds neither the
    // first key nor the end, and both `first` and `first + 1` are valid.
    if (!within(first)) {
        if (within(first + 1))
            ++first;
        else
            first =
                static_cast<std::size_t>(std::upper_bound(keys.begin(), keys.end(), at,
                                                          [](double t, const ClipData::Key& k) { return t < k.time; }) -
                                         keys.begin()) -
                1;
        b.segment = static_cast<std::uint32_t>(first);
    }
    const auto& from = keys[first];
    const auto& to = keys[first + 1];
    // The span opens just after the first key's time, yet the blend below is still measured from
    // the key itself.
    const double start = first == 0 ? afterFirst : from.time;
    if (IsStep(b.track->property)) return hold(start, to.time, from.value);
    b.from = start;
    b.until = to.time;
    b.origin = from.time;
    // Never zero: the two keys lie on either side of `at`, which is strictly before the second.
    b.length = to.time - from.time;
    for (int i = 0; i < 4; ++i) b.delta[i] = to.value[i] - from.value[i];
    b.base = from.value;
    b.holds = b.delta == std::array<float, 4>{};
    if (!b.holds) return;
    // Equal keys: what the blend gives at any t (a zero delta times t adds nothing but a zero's sign).
    for (int i = 0; i < 4; ++i) b.base[i] = from.value[i] + b.delta[i] * 0.0f;
}

// Writes the tracks in the clip's order, so of two that drive the same value on one object the
// later wins.
void ClipPlayer::Apply(double at)
{
    for (Bound& b : bound) {
        if (!(at >= b.from && at < b.until)) FindSpan(b, at);
        if (b.holds) {
            WriteHeld(b);
            continue;
        }
        const float t = static_cast<float>((at - b.origin) / b.length);
        std::array<float, 4> v;
        for (int i = 0; i < 4; ++i) v[i] = b.base[i] + b.delta[i] * t;
        Write(b, v);
    }
}

// Skips the write when the rect already shows the held value. It compares with the rect itself,
// not with the last value written, so an object moved by other code is put back.
void ClipPlayer::WriteHeld(const Bound& b)
{
    const RectTransform& rect = b.target->rect;
    const auto& v = b.base;
    auto same = [](float x, float y) {  // bit for bit: 0 and -0 differ
        std::uint32_t xBits = 0, yBits = 0;
        std::memcpy(&xBits, &x, sizeof xBits);
        std::memcpy(&yBits, &y, sizeof yBits);
        return xBits == yBits;
    };
    bool shows = false;
    switch (b.track->property) {
    case ClipData::Property::Position:
        shows = same(rect.anchoredPosition.x, v[0]) && same(rect.anchoredPosition.y, v[1]);
        break;
    case ClipData::Property::X: shows = same(rect.anchoredPosition.x, v[0]); break;
    case ClipData::Property::Y: shows = same(rect.anchoredPosition.y, v[0]); break;
    case ClipData::Property::Rotation: shows = same(rect.rotation, v[0]); break;
    case ClipData::Property::Scale: shows = same(rect.scale.x, v[0]) && same(rect.scale.y, v[1]); break;
    default: break;  // pictures, texts and the active flag are written as always
    }
    if (!shows) Write(b, v);
}

// Inline where a value is sampled, so the value stays in registers on its way to the rect.
[[gnu::always_inline]] inline void ClipPlayer::Write(const Bound& b, const std::array<float, 4>& v)
{
    GameObject& target = *b.target;
    switch (b.track->property) {
    case ClipData::Property::Position: target.SetAnchoredPosition({v[0], v[1]}); break;
    case ClipData::Property::X: target.SetAnchoredX(v[0]); break;
    case ClipData::Property::Y: target.SetAnchoredY(v[0]); break;
    case ClipData::Property::Rotation: target.SetRotation(v[0]); break;
    case ClipData::Property::Scale: target.SetScale({v[0], v[1]}); break;
    case ClipData::Property::Color:
    case ClipData::Property::Alpha: {
        // Alpha replaces only the fourth channel and keeps each picture's or text's own colour; a
        // color track sets all four.
        const bool alphaOnly = b.track->property == ClipData::Property::Alpha;
        for (std::uint32_t i = b.firstImage; i < b.endImage; ++i) {
            Image* image = boundImages[i];
            image->color =
                alphaOnly ? Color{image->color.r, image->color.g, image->color.b, v[0]} : Color{v[0], v[1], v[2], v[3]};
        }
        for (std::uint32_t i = b.firstText; i < b.endText; ++i) {
            Text* text = boundTexts[i];
            text->color =
                alphaOnly ? Color{text->color.r, text->color.g, text->color.b, v[0]} : Color{v[0], v[1], v[2], v[3]};
        }
        break;
    }
    case ClipData::Property::Active: target.SetActive(v[0] > 0.5f); break;
    case ClipData::Property::ImageEnabled:
        for (std::uint32_t i = b.firstImage; i < b.endImage; ++i) boundImages[i]->enabled = v[0] > 0.5f;
        break;
    case ClipData::Property::TextEnabled:
        for (std::uint32_t i = b.firstText; i < b.endText; ++i) boundTexts[i]->enabled = v[0] > 0.5f;
        break;
    }
}

// Calls the events due up to `upper`, and gives false when one of them started or stopped a clip
// on this player, even the same clip again. The caller must then leave the player's state alone.
bool ClipPlayer::Fire(double upper, unsigned playing)
{
    const std::shared_ptr<const ClipData> alive = current;  // through the calls, which may stop it
    const auto& events = alive->events;
    // The events are by time: those before `nextEvent` were reached, those after `upper` come later.
    while (nextEvent < events.size() && !(events[nextEvent].time > upper + kTimeTolerance)) {
        // The index moves on before the call, because the operation may play a clip and rewind it;
        // adding to it afterwards would skip an event of the new clip.
        const auto& event = events[nextEvent++];
        InvokeOperation(Object(), event.operation, event.argument);
        if (generation != playing) return false;
    }
    nextEventAt = nextEvent < events.size() ? events[nextEvent].time : std::numeric_limits<double>::infinity();
    return true;
}

// Moves the clip on by `seconds`. A loop of length 1 at 0.75, moved by 0.5, first shows its end
// and calls the events up to 1, then restarts with 0.25 left and stops there. A long step does
// this for every lap it crosses, so no lap's events are lost.
void ClipPlayer::AdvanceFar(double seconds)
{
    if (!current) return;
    const unsigned playing = generation;
    // Most steps reach no event: the next one's time alone says so, and the calls stay apart.
    auto fire = [&](double upper) { return nextEventAt > upper + kTimeTolerance || Fire(upper, playing); };

    double remaining = seconds;
    if (loops) {
        while (time + remaining + kTimeTolerance >= length) {
            // The tolerance can start a new lap slightly before the end, where the subtraction
            // would go just below zero.
            remaining = std::max(0.0, remaining - (length - time));
            time = length;
            Apply(time);
            if (!fire(time)) return;
            time = 0;
            RewindEvents();
        }
        time += remaining;
        Apply(time);
        fire(time);
        return;
    }

    time = std::min(time + remaining, length);
    // Rounding may leave the sum a hair short of the end; snapping to it lets the clip finish in
    // this step.
    if (time + kTimeTolerance >= length) time = length;
    Apply(time);
    // If an event played another clip, going on to Finish would end that new clip.
    if (!fire(time)) return;
    if (time >= length) Finish();
}

}  // namespace engine
