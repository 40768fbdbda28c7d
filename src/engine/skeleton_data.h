// skeleton_data.h: the data of our skeletal runtime: bones, slots, skins of image attachments and
// animations by name. Data in assets/skeletons/<name>.json (format in docs/formats.md).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

struct SkeletonData {
    struct Bone {
        std::string name;
        int parent = -1;  // bones come after their parents
        float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
        friend bool operator==(const Bone&, const Bone&) = default;
    };
    struct Slot {
        std::string name;
        int bone = 0;
        std::string attachment;  // setup attachment, "" for none
        Color color;
        friend bool operator==(const Slot&, const Slot&) = default;
    };
    /// A picture fixed to a slot's bone: centre offset, rotation (degrees) and size, reference units.
    struct Attachment {
        std::string image;
        float x = 0, y = 0, rotation = 0, width = 0, height = 0;
        Color color;
        friend bool operator==(const Attachment&, const Attachment&) = default;
    };
    /// Attachments by slot index, then by attachment name.
    using Skin = std::map<int, std::map<std::string, Attachment>>;

    struct Key {
        float time = 0;
        float a = 0, b = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct BoneTimeline {
        enum class Kind { Rotate, Translate, Scale } kind;
        int bone = 0;
        std::vector<Key> keys;
        friend bool operator==(const BoneTimeline&, const BoneTimeline&) = default;
    };
    struct AttachmentKey {
        float time = 0;
        std::optional<std::string> name;  // none hides the slot
        friend bool operator==(const AttachmentKey&, const AttachmentKey&) = default;
    };
    struct SlotTimeline {
        int slot = 0;
        std::vector<AttachmentKey> attachments;
        std::vector<std::pair<float, Color>> colors;
        friend bool operator==(const SlotTimeline&, const SlotTimeline&) = default;
    };
    struct Animation {
        std::string name;
        float duration = 0;
        std::vector<BoneTimeline> bones;
        std::vector<SlotTimeline> slots;
        friend bool operator==(const Animation&, const Animation&) = default;
    };

    std::vector<Bone> bones;
    std::vector<Slot> slots;
    Skin defaultSkin;
    std::map<std::string, Skin> skins;
    std::map<std::string, Animation> animations;
    /// Field by field (the asset pack gives back what parsing gave).
    friend bool operator==(const SkeletonData&, const SkeletonData&) = default;

    const Animation* FindAnimation(const std::string& name) const;
    const Skin* FindSkin(const std::string& name) const;
};

/// The skeleton, or null with `error` saying what is wrong.
std::shared_ptr<const SkeletonData> ParseSkeleton(const std::string& text, std::string& error);

}  // namespace engine
