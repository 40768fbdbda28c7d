// skeleton_data.cpp: parsing and checking of skeleton files.
#include "engine/skeleton_data.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/json_limits.h"

namespace engine {

namespace {

using nlohmann::json;

// Bones and slots are looked up by name in lists, so their number stays modest.
constexpr std::size_t kMaxBones = 1024;
constexpr std::size_t kMaxSlots = 1024;

// A colour list shorter than `i` makes `at` throw, which `ParseSkeleton` turns into its error
// text. The range is wider than 0 to 1, so a channel may be negative or above 1.
float Channel(const json& c, std::size_t i) { return static_cast<float>(NumberIn(c.at(i), "color", -1e3, 1e3)); }

// Null gives a default `Color`. Otherwise the first three channels are required and alpha is
// optional: [1, 0.5, 0] reads as 1, 0.5, 0 with alpha 1, while [1, 0.5] throws.
Color ReadColor(const json& j, const char* key)
{
    const json& c = Member(j, key);
    if (c.is_null()) return {};
    return {Channel(c, 0), Channel(c, 1), Channel(c, 2), c.size() > 3 ? Channel(c, 3) : 1.0f};
}

/// `value` when it is an object; a reason naming `what` otherwise (a list would iterate as nothing).
const json& AsObject(const json& value, const std::string& what)
{
    if (!value.is_object()) throw JsonLimitError(what + " is not an object");
    return value;
}

// Every kind of key holds its time at index 0, with its values from index 1 on.
float KeyTime(const json& key) { return static_cast<float>(NumberIn(key.at(0), "time", 0, kMaxSeconds)); }

// The place of `name` in the list, or -1. It scans from the front, so of two entries with the same
// name only the first can be referred to.
int IndexOf(const auto& list, const std::string& name)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name) return static_cast<int>(i);
    return -1;
}

// Turns slot names into indices, so `data.slots` must be complete before the call. It fails in two
// ways: an unknown slot fills `error` and returns an empty skin, while a malformed value throws.
SkeletonData::Skin ReadSkin(const json& j, const SkeletonData& data, std::string& error)
{
    SkeletonData::Skin skin;
    for (const auto& [slotName, attachments] : AsObject(j, "a skin").items()) {
        const int slot = IndexOf(data.slots, slotName);
        if (slot < 0) {
            error = "a skin names an unknown slot \"" + slotName + "\"";
            return {};
        }
        for (const auto& [attachmentName, a] : AsObject(attachments, "the skin's slot \"" + slotName + "\"").items()) {
            SkeletonData::Attachment attachment;
            attachment.image = RequiredString(a, "image");
            attachment.x = FloatAt(a, "x", 0, -kMaxCoordinate, kMaxCoordinate);
            attachment.y = FloatAt(a, "y", 0, -kMaxCoordinate, kMaxCoordinate);
            attachment.rotation = FloatAt(a, "rotation", 0, -kMaxAngle, kMaxAngle);
            // Width and height have no default, unlike the offset and rotation above: `at` throws
            // when one is missing.
            attachment.width = static_cast<float>(NumberIn(a.at("width"), "width", -kMaxCoordinate, kMaxCoordinate));
            attachment.height = static_cast<float>(NumberIn(a.at("height"), "height", -kMaxCoordinate, kMaxCoordinate));
            attachment.color = ReadColor(a, "color");
            // The slot's entry is created here, with its first attachment, so a slot listed with
            // no attachments leaves nothing in the skin.
            skin[slot][attachmentName] = attachment;
        }
    }
    return skin;
}

}  // namespace

// The pointer leads into the map, so it holds only while this data lives. `Skeleton::Plays`
// compares such addresses instead of names.
const SkeletonData::Animation* SkeletonData::FindAnimation(const std::string& name) const
{
    const auto it = animations.find(name);
    return it == animations.end() ? nullptr : &it->second;
}

// In parsed data the skin named "default" is kept in `defaultSkin`, not in this map, so asking for
// "default" gives null.
const SkeletonData::Skin* SkeletonData::FindSkin(const std::string& name) const
{
    const auto it = skins.find(name);
    return it == skins.end() ? nullptr : &it->second;
}

// Reads bones, slots, skins and animations in that order, because each part refers by name to
// earlier ones and is stored with their indices. A bad reference fills `error` and returns null on
// the spot; helpers throw instead, and the catch at the end gives the same result.
std::shared_ptr<const SkeletonData> ParseSkeleton(const std::string& text, std::string& error)
{
    const auto parsed = ParseJson(text, error);
    if (!parsed) return nullptr;
    const json& j = *parsed;
    if (!j.is_object()) {
        error = "not a JSON object";
        return nullptr;
    }
    try {
        auto data = std::make_shared<SkeletonData>();
        // Counted before anything is read, so the name scans below stay bounded. A missing "bones"
        // throws here.
        if (j.at("bones").size() > kMaxBones || ListAt(j, "slots").size() > kMaxSlots) {
            error = "more than " + std::to_string(kMaxBones) + " bones or slots";
            return nullptr;
        }
        for (const auto& b : ListAt(j, "bones")) {
            SkeletonData::Bone bone;
            bone.name = RequiredString(b, "name");
            if (b.contains("parent")) {
                // Only the bones read so far are searched, so a parent's index is always lower
                // than its child's, and a bone naming itself or a later one is refused. This rules
                // out cycles and lets one forward pass over the list meet each parent first.
                bone.parent = IndexOf(data->bones, RequiredString(b, "parent"));
                if (bone.parent < 0) {
                    error = "bone \"" + bone.name + "\" comes before its parent";
                    return nullptr;
                }
            }
            bone.x = FloatAt(b, "x", 0, -kMaxCoordinate, kMaxCoordinate);
            bone.y = FloatAt(b, "y", 0, -kMaxCoordinate, kMaxCoordinate);
            bone.rotation = FloatAt(b, "rotation", 0, -kMaxAngle, kMaxAngle);
            bone.scaleX = FloatAt(b, "scaleX", 1, -kMaxScale, kMaxScale);
            bone.scaleY = FloatAt(b, "scaleY", 1, -kMaxScale, kMaxScale);
            data->bones.push_back(bone);
        }
        if (data->bones.empty()) {
            error = "no bones";
            return nullptr;
        }
        for (const auto& s : ListAt(j, "slots")) {
            SkeletonData::Slot slot;
            slot.name = RequiredString(s, "name");
            slot.bone = IndexOf(data->bones, RequiredString(s, "bone"));
            if (slot.bone < 0) {
                error = "slot \"" + slot.name + "\" names an unknown bone";
                return nullptr;
            }
            slot.attachment = StringAt(s, "attachment");
            slot.color = ReadColor(s, "color");
            // The position in this list is the slot's index, which skins and slot timelines store
            // and which sets the drawing order.
            data->slots.push_back(slot);
        }
        for (const auto& [name, skinJson] : ObjectAt(j, "skins").items()) {
            auto skin = ReadSkin(skinJson, *data, error);
            // `ReadSkin` reports an unknown slot only through `error`, so the text has to be empty
            // before the call for this test to mean anything.
            if (!error.empty()) return nullptr;
            if (name == "default")
                data->defaultSkin = std::move(skin);
            else
                data->skins[name] = std::move(skin);
        }
        for (const auto& [name, animationValue] : ObjectAt(j, "animations").items()) {
            const json& a = AsObject(animationValue, "animation \"" + name + "\"");
            SkeletonData::Animation animation;
            animation.name = name;
            // The stated duration is a minimum, stretched below to the latest key: 1 with a last
            // key at 1.5 becomes 1.5, and 1 with a last key at 0.8 stays 1.
            animation.duration = FloatAt(a, "duration", 0, 0, kMaxSeconds);
            for (const auto& [boneName, timelines] : ObjectAt(a, "bones").items()) {
                const int bone = IndexOf(data->bones, boneName);
                if (bone < 0) {
                    error = "animation \"" + name + "\" names an unknown bone \"" + boneName + "\"";
                    return nullptr;
                }
                for (const auto& [kindName, keys] :
                     AsObject(timelines, "the bone \"" + boneName + "\" of \"" + name + "\"").items()) {
                    SkeletonData::BoneTimeline timeline;
                    timeline.bone = bone;
                    if (kindName == "rotate")
                        timeline.kind = SkeletonData::BoneTimeline::Kind::Rotate;
                    else if (kindName == "translate")
                        timeline.kind = SkeletonData::BoneTimeline::Kind::Translate;
                    else if (kindName == "scale")
                        timeline.kind = SkeletonData::BoneTimeline::Kind::Scale;
                    else {
                        error = "animation \"" + name + "\" has an unknown timeline \"" + kindName + "\"";
                        return nullptr;
                    }
                    // A scale key with one value scales both ways; a translate key without y keeps y.
                    const bool uniform = timeline.kind == SkeletonData::BoneTimeline::Kind::Scale;
                    const double limit = uniform                                                     ? kMaxScale
                                         : timeline.kind == SkeletonData::BoneTimeline::Kind::Rotate ? kMaxAngle
                                                                                                     : kMaxCoordinate;
                    const std::string& what = kindName;
                    const auto value = [&](const json& v) {
                        return static_cast<float>(NumberIn(v, what, -limit, limit));
                    };
                    // Looping over an object would walk its values and null would pass as no keys,
                    // so both are refused.
                    if (!keys.is_array()) throw JsonLimitError("\"" + kindName + "\" is not a list");
                    for (const auto& k : keys) {
                        // With two elements, the scale key [0.5, 2] becomes a = 2, b = 2, and the
                        // translate key [0.5, 10] becomes a = 10, b = 0.
                        const float first = value(k.at(1));
                        timeline.keys.push_back({KeyTime(k), first,
                                                 k.size() > 2 ? value(k.at(2))
                                                 : uniform    ? first
                                                              : 0.0f});
                    }
                    // An empty timeline is dropped, so each stored bone timeline has at least one
                    // key and `back()` below is valid.
                    if (timeline.keys.empty()) continue;
                    // Keys may come in any order in the file. The sort is stable, so keys sharing
                    // a time keep their file order, and the last one then has the latest time.
                    std::stable_sort(timeline.keys.begin(), timeline.keys.end(),
                                     [](const auto& x, const auto& y) { return x.time < y.time; });
                    animation.duration = std::max(animation.duration, timeline.keys.back().time);
                    animation.bones.push_back(std::move(timeline));
                }
            }
            for (const auto& [slotName, slotValue] : ObjectAt(a, "slots").items()) {
                const json& timelines = AsObject(slotValue, "the slot \"" + slotName + "\" of \"" + name + "\"");
                SkeletonData::SlotTimeline timeline;
                timeline.slot = IndexOf(data->slots, slotName);
                if (timeline.slot < 0) {
                    error = "animation \"" + name + "\" names an unknown slot \"" + slotName + "\"";
                    return nullptr;
                }
                for (const auto& k : ListAt(timelines, "attachment")) {
                    SkeletonData::AttachmentKey key{KeyTime(k), std::nullopt};
                    // A name shows that attachment, null hides the slot's; nothing else means either.
                    if (k.at(1).is_string())
                        key.name = k.at(1).get<std::string>();
                    else if (!k.at(1).is_null())
                        throw JsonLimitError("an attachment key of \"" + slotName + "\" is neither a name nor null");
                    timeline.attachments.push_back(key);
                    // Taken key by key, since the list is not sorted yet and its last key need not
                    // be the latest.
                    animation.duration = std::max(animation.duration, key.time);
                }
                for (const auto& k : ListAt(timelines, "color")) {
                    // Index 0 is the time, so the channels start at 1. All four are required here,
                    // alpha included: [0.2, 1, 1, 1] throws.
                    timeline.colors.push_back(
                        {KeyTime(k), Color{Channel(k, 1), Channel(k, 2), Channel(k, 3), Channel(k, 4)}});
                    animation.duration = std::max(animation.duration, timeline.colors.back().first);
                }
                std::stable_sort(timeline.attachments.begin(), timeline.attachments.end(),
                                 [](const auto& x, const auto& y) { return x.time < y.time; });
                std::stable_sort(timeline.colors.begin(), timeline.colors.end(),
                                 [](const auto& x, const auto& y) { return x.first < y.first; });
                // Kept even when both lists are empty, unlike a bone timeline, so readers must
                // allow for a slot timeline without keys.
                animation.slots.push_back(std::move(timeline));
            }
            data->animations[name] = std::move(animation);
        }
        return data;
    } catch (const std::exception& e) {  // nlohmann's errors and the limits'
        // The half-built data is local to the try block and is freed on the way out, so the caller
        // gets a complete skeleton or null.
        error = e.what();
        return nullptr;
    }
}

}  // namespace engine
