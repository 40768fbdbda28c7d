// screen_loader.cpp: screen files to objects and components.
#include "engine/screen_loader.h"

#include "engine/behaviour.h"
#include "engine/clip.h"
#include "engine/components.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/screen.h"
#include "engine/skeleton.h"

namespace engine {

namespace {

using nlohmann::json;

constexpr int kMaxIncludeDepth = 8;

Vec2 ReadVec(const json& j, const char* key, Vec2 fallback)
{
    const auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() != 2) return fallback;
    return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

Color ReadColor(const json& j, Color fallback = {})
{
    const auto it = j.find("color");
    if (it == j.end() || !it->is_array() || it->size() < 3) return fallback;
    return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(),
            it->size() > 3 ? (*it)[3].get<float>() : 1.0f};
}

const char* const kBuiltIn[] = {"Image", "Text", "Button", "AudioSource", "ClipPlayer", "Skeleton"};

bool IsBuiltIn(const std::string& type)
{
    for (const char* name : kBuiltIn)
        if (type == name) return true;
    return false;
}

}  // namespace

void ScreenLoader::Fail(const std::string& file, const std::string& problem)
{
    engine.GetLog().Line("Screen " + screenName + " not loaded: " + file + ": " + problem);
}

std::optional<json> ScreenLoader::Read(const std::string& name)
{
    screenName = name;
    const std::string file = "screens/" + name + ".json";
    const auto text = name.empty() ? std::nullopt : engine.GetResources().ReadText(file);
    if (!text) {
        engine.GetLog().Line("Screen not available: " + name);
        return std::nullopt;
    }
    json description = json::parse(*text, nullptr, false);
    if (description.is_discarded() || !description.is_object() || !description.contains("objects") ||
        !description["objects"].is_array()) {
        Fail(file, "not a JSON object with an \"objects\" list");
        return std::nullopt;
    }
    try {
        if (!Expand(description["objects"], file, 0)) return std::nullopt;
        for (const auto& object : description["objects"])
            if (!Check(object, file)) return std::nullopt;
    } catch (const json::exception& e) {
        Fail(file, e.what());
        return std::nullopt;
    }
    description["name"] = name;
    return description;
}

bool ScreenLoader::Expand(json& objects, const std::string& file, int depth)
{
    json expanded = json::array();
    for (auto& object : objects) {
        if (!object.is_object()) {
            Fail(file, "an object entry is not a JSON object");
            return false;
        }
        if (object.contains("include")) {
            const std::string included = "screens/" + object["include"].get<std::string>() + ".json";
            if (depth >= kMaxIncludeDepth) {
                Fail(included, "includes nest too deep (a cycle?)");
                return false;
            }
            const auto text = engine.GetResources().ReadText(included);
            if (!text) {
                Fail(file, "included file " + included + " not found");
                return false;
            }
            json part = json::parse(*text, nullptr, false);
            if (part.is_discarded() || !part.is_object() || !part.contains("objects") || !part["objects"].is_array()) {
                Fail(included, "not a JSON object with an \"objects\" list");
                return false;
            }
            if (!Expand(part["objects"], included, depth + 1)) return false;
            for (auto& o : part["objects"]) expanded.push_back(std::move(o));
            continue;
        }
        if (object.contains("children")) {
            if (!object["children"].is_array()) {
                Fail(file, "\"children\" of " + object.value("name", std::string("?")) + " is not a list");
                return false;
            }
            if (!Expand(object["children"], file, depth)) return false;
        }
        expanded.push_back(std::move(object));
    }
    objects = std::move(expanded);
    return true;
}

bool ScreenLoader::Check(const json& object, const std::string& file)
{
    if (!object.contains("name") || !object["name"].is_string()) {
        Fail(file, "an object has no name");
        return false;
    }
    const std::string name = object["name"].get<std::string>();
    for (const auto& c : object.value("components", json::array())) {
        const std::string type = c.value("type", "");
        if (type == "ClipPlayer") {
            std::string problem;
            for (const auto& clip : c.value("clips", json::array()))
                if (!engine.GetResources().Clip(clip.get<std::string>(), &problem)) {
                    Fail(file, "object " + name + ": " + problem);
                    return false;
                }
        } else if (type == "Skeleton") {
            const std::string skeleton = c.value("skeleton", "");
            std::string problem;
            const auto data = engine.GetResources().Skeleton(skeleton, &problem);
            if (!data) {
                Fail(file, "object " + name + ": " + problem);
                return false;
            }
            if (c.contains("skin") && !data->FindSkin(c["skin"].get<std::string>())) {
                Fail(file,
                     "object " + name + ": skeleton " + skeleton + " has no skin " + c["skin"].get<std::string>());
                return false;
            }
            if (c.contains("animation") && !data->FindAnimation(c["animation"].get<std::string>())) {
                Fail(file, "object " + name + ": skeleton " + skeleton + " has no animation " +
                               c["animation"].get<std::string>());
                return false;
            }
        } else if (!IsBuiltIn(type) && !behaviours.Find(type)) {
            Fail(file, "object " + name + ": unknown behaviour \"" + type + "\"");
            return false;
        }
    }
    for (const auto& child : object.value("children", json::array()))
        if (!Check(child, file)) return false;
    return true;
}

std::unique_ptr<Screen> ScreenLoader::Build(const json& description, std::uint64_t seed)
{
    auto screen = std::make_unique<Screen>(description.value("name", ""), engine, seed);
    try {
        for (const auto& object : description["objects"]) screen->AddRoot(MakeObject(object, *screen));
    } catch (const json::exception& e) {
        Fail("screens/" + screenName + ".json", e.what());
        return nullptr;
    }
    return screen;
}

std::unique_ptr<GameObject> ScreenLoader::MakeObject(const json& j, Screen& screen)
{
    auto object = std::make_unique<GameObject>(j["name"].get<std::string>(), screen);
    object->active = j.value("active", true);
    RectTransform& rect = object->rect;
    const Vec2 anchor = ReadVec(j, "anchor", {0.5f, 0.5f});
    rect.anchorMin = ReadVec(j, "anchorMin", anchor);
    rect.anchorMax = ReadVec(j, "anchorMax", anchor);
    rect.anchoredPosition = ReadVec(j, "position", {});
    rect.sizeDelta = ReadVec(j, "size", {100, 100});
    rect.pivot = ReadVec(j, "pivot", {0.5f, 0.5f});
    rect.rotation = j.value("rotation", 0.0f);
    rect.rotationY = j.value("rotationY", 0.0f);
    rect.scale = ReadVec(j, "scale", {1, 1});

    Resources& resources = engine.GetResources();
    for (const auto& c : j.value("components", json::array())) {
        const std::string type = c.value("type", "");
        Component* added = nullptr;
        if (type == "Image") {
            auto image = std::make_unique<Image>();
            if (c.contains("image")) image->sprite = resources.LoadImage(c["image"].get<std::string>());
            image->color = ReadColor(c);
            const std::string shape = c.value("shape", "rect");
            image->shape = shape == "rounded"   ? Image::Shape::Rounded
                           : shape == "ellipse" ? Image::Shape::Ellipse
                                                : Image::Shape::Rectangle;
            image->cornerRadius = c.value("radius", 16.0f);
            image->raycastTarget = c.value("raycastTarget", true);
            added = &object->Add(std::move(image));
        } else if (type == "Text") {
            auto text = std::make_unique<Text>();
            text->text = c.value("text", "");
            text->fontSize = c.value("fontSize", 48.0f);
            text->color = ReadColor(c);
            const std::string align = c.value("align", "center");
            text->align = align == "left"    ? Text::Align::Left
                          : align == "right" ? Text::Align::Right
                                             : Text::Align::Center;
            text->font = c.value("font", "");
            text->wrap = c.value("wrap", true);
            text->shrinkToFit = c.value("shrinkToFit", false);
            text->raycastTarget = c.value("raycastTarget", false);
            added = &object->Add(std::move(text));
        } else if (type == "Button") {
            auto button = std::make_unique<Button>();
            button->target = c.value("target", "");
            button->operation = c.value("operation", "");
            button->argument = c.value("argument", "");
            button->interactable = c.value("interactable", true);
            added = &object->Add(std::move(button));
        } else if (type == "AudioSource") {
            auto source = std::make_unique<AudioSource>();
            if (c.contains("clip")) source->clip = resources.LoadSound(c["clip"].get<std::string>());
            source->loop = c.value("loop", false);
            source->volume = c.value("volume", 1.0f);
            source->playOnStart = c.value("playOnStart", false);
            added = &object->Add(std::move(source));
        } else if (type == "ClipPlayer") {
            auto player = std::make_unique<ClipPlayer>();
            player->clips = c.value("clips", std::vector<std::string>{});
            player->defaultClip = c.value("default", player->clips.empty() ? std::string() : player->clips.front());
            player->playOnStart = c.value("playOnStart", false);
            added = &object->Add(std::move(player));
        } else if (type == "Skeleton") {
            auto skeleton = std::make_unique<Skeleton>();
            skeleton->SetData(resources.Skeleton(c.value("skeleton", "")));
            if (c.contains("skin")) skeleton->SetSkin(c["skin"].get<std::string>());
            if (c.contains("animation"))
                skeleton->SetAnimation(0, c["animation"].get<std::string>(), c.value("loop", true));
            skeleton->timeScale = c.value("timeScale", 1.0f);
            added = &object->Add(std::move(skeleton));
        } else {
            auto behaviour = behaviours.Make(*behaviours.Find(type));
            behaviour->Configure(c.value("fields", json::object()));
            added = &object->Add(std::move(behaviour));
        }
        added->enabled = c.value("enabled", true);
    }
    for (const auto& child : j.value("children", json::array())) object->AddChild(MakeObject(child, screen));
    return object;
}

}  // namespace engine
