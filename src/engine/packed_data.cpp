// packed_data.cpp: the clip and skeleton forms of the asset pack. Every list is its count and then
// its items; numbers keep their bits; indices and kinds are checked again on the way in, so a damaged
// pack gives no data rather than data that points outside itself.
#include "engine/packed_data.h"

#include "engine/byte_stream.h"
#include "engine/clip.h"
#include "engine/skeleton_data.h"

namespace engine {

namespace {

// Turns clips and skeletons into flat byte strings and back. A pack function writes its form
// number and then the fields in one fixed order, and the matching unpack function must read the
// same fields in the same order and widths, since nothing in the bytes names a field. While
// unpacking, a bad value only marks the shared `ByteReader` as failed; the verdict falls at the
// closing `Done()`. Lists that others point into come first: bones before slots, slots before
// skins and animations.
constexpr std::uint32_t kClipForm = 0x31504C43;      // "CLP1"
// Differs from the clip's number, so bytes of one kind handed to the other unpack function are
// turned down at the first read. A changed layout needs a new number too, or bytes in the old
// layout would be read as if they had the new one.
constexpr std::uint32_t kSkeletonForm = 0x314C4B53;  // "SKL1"

void PutColor(ByteWriter& w, const Color& c)
{
    w.F32(c.r);
    w.F32(c.g);
    w.F32(c.b);
    w.F32(c.a);
}

Color GetColor(ByteReader& r)
{
    Color c;
    c.r = r.F32();
    c.g = r.F32();
    c.b = r.F32();
    c.a = r.F32();
    return c;
}

/// An index read from the pack, failed when it is not one of `size` items (or -1 where allowed).
int GetIndex(ByteReader& r, std::size_t size, bool noneAllowed = false)
{
    // With a size of 3, 0 to 2 pass and 3 fails; -1 passes only where `noneAllowed` is set. The 0
    // returned on failure is a filler that lets the caller read on. It is out of range itself when
    // the list is empty, so nothing may be indexed with it until the reader has been checked.
    const std::int32_t i = r.I32();
    if ((i == -1 && noneAllowed) || (i >= 0 && static_cast<std::size_t>(i) < size)) return i;
    r.Fail();
    return 0;
}

// Writes a list within a list: the slots, and under a slot its attachments by name. `GetSkin`
// mirrors this field by field, so a field added here must be added there, and to the 44 bytes it
// passes to `Count`.
void PutSkin(ByteWriter& w, const SkeletonData::Skin& skin)
{
    w.U32(static_cast<std::uint32_t>(skin.size()));
    for (const auto& [slot, attachments] : skin) {
        w.I32(slot);
        w.U32(static_cast<std::uint32_t>(attachments.size()));
        for (const auto& [name, a] : attachments) {
            w.Str(name);
            w.Str(a.image);
            w.F32(a.x);
            w.F32(a.y);
            w.F32(a.rotation);
            w.F32(a.width);
            w.F32(a.height);
            PutColor(w, a.color);
        }
    }
}

SkeletonData::Skin GetSkin(ByteReader& r, std::size_t slots)
{
    SkeletonData::Skin skin;
    // `Count` is given the fewest bytes one item can take, here 4 for the slot and 4 for its
    // number of attachments, to hold the count against the bytes that are left. A map cannot be
    // sized ahead like the vectors below, so the loop counts down and stops once a read has
    // failed.
    for (std::uint32_t n = r.Count(8); n > 0 && !r.Failed(); --n) {
        auto& attachments = skin[GetIndex(r, slots)];
        // 44 is an attachment with both strings empty: two lengths of 4, five floats of 4 and a
        // colour of 16.
        for (std::uint32_t m = r.Count(44); m > 0 && !r.Failed(); --m) {
            std::string name = r.Str();
            SkeletonData::Attachment a;
            a.image = r.Str();
            a.x = r.F32();
            a.y = r.F32();
            a.rotation = r.F32();
            a.width = r.F32();
            a.height = r.F32();
            a.color = GetColor(r);
            // `emplace` keeps the first attachment when a name comes twice under one slot.
            attachments.emplace(std::move(name), std::move(a));
        }
    }
    return skin;
}

}  // namespace

std::string PackClip(const ClipData& clip)
{
    ByteWriter w;
    w.U32(kClipForm);
    w.F64(clip.length);
    w.U32(clip.loop ? 1 : 0);
    w.U32(static_cast<std::uint32_t>(clip.tracks.size()));
    for (const auto& track : clip.tracks) {
        w.Str(track.path);
        w.U32(static_cast<std::uint32_t>(track.property));
        w.U32(static_cast<std::uint32_t>(track.keys.size()));
        for (const auto& key : track.keys) {
            w.F64(key.time);
            for (const float v : key.value) w.F32(v);
        }
    }
    w.U32(static_cast<std::uint32_t>(clip.events.size()));
    for (const auto& event : clip.events) {
        w.F64(event.time);
        w.Str(event.operation);
        w.Str(event.argument);
    }
    return std::move(w.Bytes());
}

std::shared_ptr<const ClipData> UnpackClip(std::string_view bytes)
{
    ByteReader r(bytes);
    if (r.U32() != kClipForm) return nullptr;
    auto clip = std::make_shared<ClipData>();
    clip->length = r.F64();
    clip->loop = r.U32() != 0;
    // The least a track takes is 12: the path's length, the property and the number of keys, 4
    // each. The vector gets its final size here, so the loop needs no failure check: it ends with
    // the list, whatever a failed reader hands out.
    clip->tracks.resize(r.Count(12));
    for (auto& track : clip->tracks) {
        track.path = r.Str();
        const std::uint32_t property = r.U32();
        // Any number above `TextEnabled` fails, so a property added after it in the enum is
        // refused until this bound is moved. The cast below still runs on a bad number, but the
        // clip is then dropped at the end.
        if (property > static_cast<std::uint32_t>(ClipData::Property::TextEnabled)) r.Fail();
        track.property = static_cast<ClipData::Property>(property);
        // A key has a fixed size: 8 for the time and 4 for each of its four values.
        track.keys.resize(r.Count(24));
        for (auto& key : track.keys) {
            key.time = r.F64();
            for (float& v : key.value) v = r.F32();
        }
        if (track.keys.empty()) r.Fail();  // the parser refuses a track without keys
    }
    clip->events.resize(r.Count(16));
    for (auto& event : clip->events) {
        event.time = r.F64();
        event.operation = r.Str();
        event.argument = r.Str();
    }
    // The checks above only mark the reader, so this is where a half-filled clip is held back from
    // the caller.
    return r.Done() ? clip : nullptr;
}

std::string PackSkeleton(const SkeletonData& skeleton)
{
    ByteWriter w;
    w.U32(kSkeletonForm);
    w.U32(static_cast<std::uint32_t>(skeleton.bones.size()));
    for (const auto& bone : skeleton.bones) {
        w.Str(bone.name);
        w.I32(bone.parent);
        w.F32(bone.x);
        w.F32(bone.y);
        w.F32(bone.rotation);
        w.F32(bone.scaleX);
        w.F32(bone.scaleY);
    }
    w.U32(static_cast<std::uint32_t>(skeleton.slots.size()));
    for (const auto& slot : skeleton.slots) {
        w.Str(slot.name);
        w.I32(slot.bone);
        w.Str(slot.attachment);
        PutColor(w, slot.color);
    }
    PutSkin(w, skeleton.defaultSkin);
    w.U32(static_cast<std::uint32_t>(skeleton.skins.size()));
    for (const auto& [name, skin] : skeleton.skins) {
        w.Str(name);
        PutSkin(w, skin);
    }
    w.U32(static_cast<std::uint32_t>(skeleton.animations.size()));
    for (const auto& [name, animation] : skeleton.animations) {
        w.Str(name);
        w.Str(animation.name);
        w.F32(animation.duration);
        w.U32(static_cast<std::uint32_t>(animation.bones.size()));
        for (const auto& timeline : animation.bones) {
            w.U32(static_cast<std::uint32_t>(timeline.kind));
            w.I32(timeline.bone);
            w.U32(static_cast<std::uint32_t>(timeline.keys.size()));
            for (const auto& key : timeline.keys) {
                w.F32(key.time);
                w.F32(key.a);
                w.F32(key.b);
            }
        }
        w.U32(static_cast<std::uint32_t>(animation.slots.size()));
        for (const auto& timeline : animation.slots) {
            w.I32(timeline.slot);
            w.U32(static_cast<std::uint32_t>(timeline.attachments.size()));
            for (const auto& key : timeline.attachments) {
                w.F32(key.time);
                // A key may have no name, which is not the same as an empty one, so a flag goes
                // first and the name follows only when there is one.
                w.U32(key.name ? 1 : 0);
                if (key.name) w.Str(*key.name);
            }
            w.U32(static_cast<std::uint32_t>(timeline.colors.size()));
            for (const auto& [time, color] : timeline.colors) {
                w.F32(time);
                PutColor(w, color);
            }
        }
    }
    return std::move(w.Bytes());
}

std::shared_ptr<const SkeletonData> UnpackSkeleton(std::string_view bytes)
{
    ByteReader r(bytes);
    if (r.U32() != kSkeletonForm) return nullptr;
    auto data = std::make_shared<SkeletonData>();
    data->bones.resize(r.Count(28));
    for (std::size_t i = 0; i < data->bones.size(); ++i) {
        auto& bone = data->bones[i];
        bone.name = r.Str();
        // Only bones already read can be parents: bone 0 can have just -1, bone 2 can have -1, 0
        // or 1. So no bone is its own ancestor, and a walk in list order meets a parent before its
        // children.
        bone.parent = GetIndex(r, i, /*noneAllowed=*/true);  // bones come after their parents
        bone.x = r.F32();
        bone.y = r.F32();
        bone.rotation = r.F32();
        bone.scaleX = r.F32();
        bone.scaleY = r.F32();
    }
    // Slots could not pass without a bone to point to, but a skeleton with neither would, so the
    // empty list is refused by itself.
    if (data->bones.empty()) r.Fail();
    data->slots.resize(r.Count(28));
    for (auto& slot : data->slots) {
        slot.name = r.Str();
        slot.bone = GetIndex(r, data->bones.size());
        slot.attachment = r.Str();
        slot.color = GetColor(r);
    }
    data->defaultSkin = GetSkin(r, data->slots.size());
    for (std::uint32_t n = r.Count(8); n > 0 && !r.Failed(); --n) {
        // The name is read in its own statement because an assignment works out its right side
        // first: with `r.Str()` inside the brackets below, the skin would be read before the name
        // that precedes it.
        std::string name = r.Str();
        data->skins[std::move(name)] = GetSkin(r, data->slots.size());
    }
    for (std::uint32_t n = r.Count(20); n > 0 && !r.Failed(); --n) {
        // The key in the map and the animation's own name are stored separately, so neither is
        // taken to equal the other.
        std::string byName = r.Str();
        SkeletonData::Animation& animation = data->animations[std::move(byName)];
        animation.name = r.Str();
        animation.duration = r.F32();
        animation.bones.resize(r.Count(12));
        for (auto& timeline : animation.bones) {
            const std::uint32_t kind = r.U32();
            // The same kind of bound as for a clip's property: `Scale` must stay the highest kind,
            // or this test must change with the enum.
            if (kind > static_cast<std::uint32_t>(SkeletonData::BoneTimeline::Kind::Scale)) r.Fail();
            timeline.kind = static_cast<SkeletonData::BoneTimeline::Kind>(kind);
            timeline.bone = GetIndex(r, data->bones.size());
            timeline.keys.resize(r.Count(12));
            for (auto& key : timeline.keys) {
                key.time = r.F32();
                key.a = r.F32();
                key.b = r.F32();
            }
        }
        // 12 is the slot and the two counts, for a timeline with neither attachments nor colours.
        animation.slots.resize(r.Count(12));
        for (auto& timeline : animation.slots) {
            timeline.slot = GetIndex(r, data->slots.size());
            timeline.attachments.resize(r.Count(8));
            for (auto& key : timeline.attachments) {
                key.time = r.F32();
                if (r.U32() != 0) key.name = r.Str();
            }
            timeline.colors.resize(r.Count(20));
            for (auto& [time, color] : timeline.colors) {
                time = r.F32();
                color = GetColor(r);
            }
        }
    }
    return r.Done() ? data : nullptr;
}

}  // namespace engine
