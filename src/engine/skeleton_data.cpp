// skeleton_data.cpp: parsing and checking of skeleton files.
#include "engine/skeleton_data.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

using nlohmann::json;

Color ReadColor(const json& j, const char* key)
{
    const auto it = j.find(key);
    if (it == j.end()) return {};
    const auto& c = *it;
    return {c.at(0).get<float>(), c.at(1).get<float>(), c.at(2).get<float>(),
            c.size() > 3 ? c.at(3).get<float>() : 1.0f};
}

int IndexOf(const auto& list, const std::string& name)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name) return static_cast<int>(i);
    return -1;
}

SkeletonData::Skin ReadSkin(const json& j, const SkeletonData& data, std::string& error)
{
    SkeletonData::Skin skin;
    for (const auto& [slotName, attachments] : j.items()) {
        const int slot = IndexOf(data.slots, slotName);
        if (slot < 0) {
            error = "a skin names an unknown slot \"" + slotName + "\"";
            return {};
        }
        for (const auto& [attachmentName, a] : attachments.items()) {
            SkeletonData::Attachment attachment;
            attachment.image = a.at("image").get<std::string>();
            attachment.x = a.value("x", 0.0f);
            attachment.y = a.value("y", 0.0f);
            attachment.rotation = a.value("rotation", 0.0f);
            attachment.width = a.at("width").get<float>();
            attachment.height = a.at("height").get<float>();
            attachment.color = ReadColor(a, "color");
            skin[slot][attachmentName] = attachment;
        }
    }
    return skin;
}

}  // namespace

const SkeletonData::Animation* SkeletonData::FindAnimation(const std::string& name) const
{
    const auto it = animations.find(name);
    return it == animations.end() ? nullptr : &it->second;
}

const SkeletonData::Skin* SkeletonData::FindSkin(const std::string& name) const
{
    const auto it = skins.find(name);
    return it == skins.end() ? nullptr : &it->second;
}

std::shared_ptr<const SkeletonData> ParseSkeleton(const std::string& text, std::string& error)
{
    const auto j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return nullptr;
    }
    try {
        auto data = std::make_shared<SkeletonData>();
        for (const auto& b : j.at("bones")) {
            SkeletonData::Bone bone;
            bone.name = b.at("name").get<std::string>();
            if (b.contains("parent")) {
                bone.parent = IndexOf(data->bones, b.at("parent").get<std::string>());
                if (bone.parent < 0) {
                    error = "bone \"" + bone.name + "\" comes before its parent";
                    return nullptr;
                }
            }
            bone.x = b.value("x", 0.0f);
            bone.y = b.value("y", 0.0f);
            bone.rotation = b.value("rotation", 0.0f);
            bone.scaleX = b.value("scaleX", 1.0f);
            bone.scaleY = b.value("scaleY", 1.0f);
            data->bones.push_back(bone);
        }
        if (data->bones.empty()) {
            error = "no bones";
            return nullptr;
        }
        for (const auto& s : j.value("slots", json::array())) {
            SkeletonData::Slot slot;
            slot.name = s.at("name").get<std::string>();
            slot.bone = IndexOf(data->bones, s.at("bone").get<std::string>());
            if (slot.bone < 0) {
                error = "slot \"" + slot.name + "\" names an unknown bone";
                return nullptr;
            }
            slot.attachment = s.value("attachment", "");
            slot.color = ReadColor(s, "color");
            data->slots.push_back(slot);
        }
        const json skins = j.value("skins", json::object());
        for (const auto& [name, skinJson] : skins.items()) {
            auto skin = ReadSkin(skinJson, *data, error);
            if (!error.empty()) return nullptr;
            if (name == "default")
                data->defaultSkin = std::move(skin);
            else
                data->skins[name] = std::move(skin);
        }
        const json animations = j.value("animations", json::object());
        for (const auto& [name, a] : animations.items()) {
            SkeletonData::Animation animation;
            animation.name = name;
            animation.duration = a.value("duration", 0.0f);
            const json boneTimelines = a.value("bones", json::object());
            for (const auto& [boneName, timelines] : boneTimelines.items()) {
                const int bone = IndexOf(data->bones, boneName);
                if (bone < 0) {
                    error = "animation \"" + name + "\" names an unknown bone \"" + boneName + "\"";
                    return nullptr;
                }
                for (const auto& [kindName, keys] : timelines.items()) {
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
                    for (const auto& k : keys) {
                        const float first = k.at(1).get<float>();
                        timeline.keys.push_back({k.at(0).get<float>(), first,
                                                 k.size() > 2 ? k.at(2).get<float>()
                                                 : uniform    ? first
                                                              : 0.0f});
                    }
                    if (timeline.keys.empty()) continue;
                    std::stable_sort(timeline.keys.begin(), timeline.keys.end(),
                                     [](const auto& x, const auto& y) { return x.time < y.time; });
                    animation.duration = std::max(animation.duration, timeline.keys.back().time);
                    animation.bones.push_back(std::move(timeline));
                }
            }
            const json slotTimelines = a.value("slots", json::object());
            for (const auto& [slotName, timelines] : slotTimelines.items()) {
                SkeletonData::SlotTimeline timeline;
                timeline.slot = IndexOf(data->slots, slotName);
                if (timeline.slot < 0) {
                    error = "animation \"" + name + "\" names an unknown slot \"" + slotName + "\"";
                    return nullptr;
                }
                for (const auto& k : timelines.value("attachment", json::array())) {
                    SkeletonData::AttachmentKey key{k.at(0).get<float>(), std::nullopt};
                    if (k.at(1).is_string()) key.name = k.at(1).get<std::string>();
                    timeline.attachments.push_back(key);
                    animation.duration = std::max(animation.duration, key.time);
                }
                for (const auto& k : timelines.value("color", json::array())) {
                    timeline.colors.push_back(
                        {k.at(0).get<float>(), Color{k.at(1).get<float>(), k.at(2).get<float>(), k.at(3).get<float>(),
                                                     k.at(4).get<float>()}});
                    animation.duration = std::max(animation.duration, timeline.colors.back().first);
                }
                std::stable_sort(timeline.attachments.begin(), timeline.attachments.end(),
                                 [](const auto& x, const auto& y) { return x.time < y.time; });
                std::stable_sort(timeline.colors.begin(), timeline.colors.end(),
                                 [](const auto& x, const auto& y) { return x.first < y.first; });
                animation.slots.push_back(std::move(timeline));
            }
            data->animations[name] = std::move(animation);
        }
        return data;
    } catch (const json::exception& e) {
        error = e.what();
        return nullptr;
    }
}

}  // namespace engine
