// clip.cpp: clip parsing, sampling and event firing.
#include "engine/clip.h"

#include <algorithm>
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

struct PropertyName {
    const char* name;
    ClipData::Property property;
    int width;
};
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

bool IsStep(ClipData::Property p)
{
    return p == ClipData::Property::Active || p == ClipData::Property::ImageEnabled ||
           p == ClipData::Property::TextEnabled;
}

GameObject* ResolvePath(GameObject& root, const std::string& path)
{
    GameObject* at = &root;
    std::size_t begin = 0;
    while (at && begin < path.size()) {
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

/// The track's value at `at`. `segment` is the key the last sample started from: clips move on
/// in small steps, so the next sample's keys are nearly always the same two, or the two after.
std::array<float, 4> Sample(const ClipData::Track& track, double at, std::uint32_t& segment)
{
    const auto& keys = track.keys;
    if (at <= keys.front().time) return keys.front().value;
    if (at >= keys.back().time) return keys.back().value;
    // The key before the first one later than `at`, the one a binary search over the keys finds.
    auto holds = [&](std::size_t i) { return i + 1 < keys.size() && keys[i].time <= at && at < keys[i + 1].time; };
    std::size_t first = segment;
    if (!holds(first)) {
        if (holds(first + 1))
            ++first;
        else
            first =
                static_cast<std::size_t>(std::upper_bound(keys.begin(), keys.end(), at,
                                                          [](double t, const ClipData::Key& k) { return t < k.time; }) -
                                         keys.begin()) -
                1;
        segment = static_cast<std::uint32_t>(first);
    }
    const auto& a = keys[first];
    const auto& b = keys[first + 1];
    if (IsStep(track.property)) return a.value;
    const float t = static_cast<float>((at - a.time) / (b.time - a.time));
    std::array<float, 4> v{};
    for (int i = 0; i < 4; ++i) v[i] = a.value[i] + (b.value[i] - a.value[i]) * t;
    return v;
}

}  // namespace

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
            if (track.keys.empty()) {
                error = "a track of \"" + property + "\" has no keys";
                return nullptr;
            }
            std::stable_sort(track.keys.begin(), track.keys.end(),
                             [](const auto& a, const auto& b) { return a.time < b.time; });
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
    started = false;
    bound.clear();
    if (!clip) return;
    Bind(*clip);
    Apply(0);
}

std::shared_ptr<const ClipData> ClipPlayer::Load(const std::string& name)
{
    // The resources keep every clip they parsed: what they gave once they give again.
    for (const auto& [known, data] : loaded)
        if (known == name) return data;
    auto data = GetScreen().GetEngine().GetResources().Clip(name);
    if (data) loaded.emplace_back(name, data);
    return data;
}

void ClipPlayer::Bind(const ClipData& clip)
{
    boundImages.clear();
    boundTexts.clear();
    for (const auto& track : clip.tracks) {
        GameObject* target = ResolvePath(Object(), track.path);
        if (!target) continue;
        Bound b{&track, target, 0, 0, 0, 0, 0};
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

void ClipPlayer::Stop()
{
    ++generation;
    current.reset();
    currentName.clear();
    bound.clear();
}

void ClipPlayer::Apply(double at)
{
    for (Bound& b : bound) {
        const auto v = Sample(*b.track, at, b.segment);
        switch (b.track->property) {
        case ClipData::Property::Position: b.target->SetAnchoredPosition({v[0], v[1]}); break;
        case ClipData::Property::X: b.target->SetAnchoredX(v[0]); break;
        case ClipData::Property::Y: b.target->SetAnchoredY(v[0]); break;
        case ClipData::Property::Rotation: b.target->SetRotation(v[0]); break;
        case ClipData::Property::Scale: b.target->SetScale({v[0], v[1]}); break;
        case ClipData::Property::Color:
        case ClipData::Property::Alpha: {
            const bool alphaOnly = b.track->property == ClipData::Property::Alpha;
            for (std::uint32_t i = b.firstImage; i < b.endImage; ++i) {
                Image* image = boundImages[i];
                image->color = alphaOnly ? Color{image->color.r, image->color.g, image->color.b, v[0]}
                                         : Color{v[0], v[1], v[2], v[3]};
            }
            for (std::uint32_t i = b.firstText; i < b.endText; ++i) {
                Text* text = boundTexts[i];
                text->color = alphaOnly ? Color{text->color.r, text->color.g, text->color.b, v[0]}
                                        : Color{v[0], v[1], v[2], v[3]};
            }
            break;
        }
        case ClipData::Property::Active: b.target->SetActive(v[0] > 0.5f); break;
        case ClipData::Property::ImageEnabled:
            for (std::uint32_t i = b.firstImage; i < b.endImage; ++i) boundImages[i]->enabled = v[0] > 0.5f;
            break;
        case ClipData::Property::TextEnabled:
            for (std::uint32_t i = b.firstText; i < b.endText; ++i) boundTexts[i]->enabled = v[0] > 0.5f;
            break;
        }
    }
}

bool ClipPlayer::Fire(const ClipData& clip, double lower, double upper, bool includeLower, unsigned playing)
{
    for (const auto& event : clip.events) {
        if (event.time > upper + kTimeTolerance) break;  // the events are by time: the rest come later
        const bool inside = includeLower ? event.time + kTimeTolerance >= lower : event.time > lower + kTimeTolerance;
        if (!inside) continue;
        const std::shared_ptr<const ClipData> alive = current;  // through the call, which may stop it
        InvokeOperation(Object(), event.operation, event.argument);
        if (generation != playing) return false;
    }
    return true;
}

void ClipPlayer::Advance(double seconds)
{
    if (!current) return;
    // Alive while `current` holds it: only an event's operation can stop or replace the clip.
    const ClipData* clip = current.get();
    const unsigned playing = generation;
    double lower = time;
    bool includeLower = !started;  // the first step also takes the events at the clip's start
    started = true;

    // Fires the events in (lower, upper], or [lower, upper], both ends moved on by the tolerance so
    // that 30 steps of 1/60 reach an event at 0.5; false when an event changed the clip.
    // Most steps reach no event: the first one's time alone says so, and the calls stay apart.
    auto fire = [&](double upper) {
        if (clip->events.empty() || clip->events.front().time > upper + kTimeTolerance) return true;
        return Fire(*clip, lower, upper, includeLower, playing);
    };

    double remaining = seconds;
    if (clip->loop && clip->length > kTimeTolerance) {
        while (time + remaining + kTimeTolerance >= clip->length) {
            remaining = std::max(0.0, remaining - (clip->length - time));
            time = clip->length;
            Apply(time);
            if (!fire(time)) return;
            time = 0;
            lower = 0;
            includeLower = true;
        }
        time += remaining;
        Apply(time);
        fire(time);
        return;
    }

    time = std::min(time + remaining, clip->length);
    if (time + kTimeTolerance >= clip->length) time = clip->length;
    Apply(time);
    if (!fire(time)) return;
    if (time >= clip->length) {
        current.reset();
        currentName.clear();
        bound.clear();
    }
}

}  // namespace engine
