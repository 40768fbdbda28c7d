// screen_loader.cpp: screen files to objects and components.
#include "engine/screen_loader.h"

#include <array>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/behaviour.h"
#include "engine/clip.h"
#include "engine/components.h"
#include "engine/engine.h"
#include "engine/json_limits.h"
#include "engine/object.h"
#include "engine/screen.h"
#include "engine/skeleton.h"

namespace engine {

namespace {

using nlohmann::json;

// The members of an object the loader reads, in the order an object keeps its members.
constexpr std::array<std::string_view, 12> kObjectKeys = {"active",   "anchor",     "anchorMax", "anchorMin",
                                                          "children", "components", "pivot",     "position",
                                                          "rotation", "rotationY",  "scale",     "size"};
// Takes any list whose items compare with `<`. Each name must be strictly less than the next, so a
// name listed twice fails just as a misplaced one does: "anchorMax" before "anchorMin" passes
// because 'a' sorts before 'i'.
constexpr bool InKeyOrder(const auto& keys)
{
    for (std::size_t k = 1; k < keys.size(); ++k)
        if (!(keys[k - 1] < keys[k])) return false;
    return true;
}
// nlohmann's json keeps an object's members sorted by name, and the single walk in `MakeObject`
// counts on the wanted names coming in that same order. A key put in the wrong place stops the
// build here instead of being missed at load.
static_assert(InKeyOrder(kObjectKeys));
// Positions in `kObjectKeys`: `MakeObject` uses one value to index both the names and the members
// found for them. A new key has to go in at the same place in both lists, since the assertion
// above checks only the order of the names and not this pairing.
enum ObjectKey : std::size_t {
    kActive,
    kAnchor,
    kAnchorMax,
    kAnchorMin,
    kChildren,
    kComponents,
    kPivot,
    kPosition,
    kRotation,
    kRotationY,
    kScale,
    kSize,
};

// The screen's own file is depth 0, and an include is refused when it is met at depth 8. A chain
// of eight files, each included by the one before, therefore loads, and a ninth is refused.
constexpr int kMaxIncludeDepth = 8;
// Objects on one screen once its includes are expanded; far above any real screen.
constexpr std::size_t kMaxObjects = 20000;

// The pair found at `key`, or `fallback` when it is absent (null).
Vec2 VecOf(const json* found, const char* key, Vec2 fallback, double limit = kMaxCoordinate)
{
    // A member written as null in the file counts as absent, the same as one that is not there at
    // all.
    if (found == nullptr || found->is_null()) return fallback;
    const json& v = *found;
    if (!v.is_array() || v.size() != 2) throw JsonLimitError("\"" + std::string(key) + "\" is not a pair of numbers");
    return {static_cast<float>(NumberIn(v[0], key, -limit, limit)),
            static_cast<float>(NumberIn(v[1], key, -limit, limit))};
}

// Alpha may be left out: [1, 0.5, 0] reads as 1, 0.5, 0 with alpha 1. An absent or null colour
// gives `fallback`, while a list of the wrong length throws and so ends the load.
Color ReadColor(const json& j, Color fallback = {})
{
    const json& c = Member(j, "color");
    if (c.is_null()) return fallback;
    if (!c.is_array() || c.size() < 3 || c.size() > 4) throw JsonLimitError("\"color\" is not three or four numbers");
    const auto channel = [&](std::size_t i) { return static_cast<float>(NumberIn(c[i], "color", -1e3, 1e3)); };
    return {channel(0), channel(1), channel(2), c.size() > 3 ? channel(3) : 1.0f};
}

// The file an included object came from, kept on it while the screen is put together, so that what
// is wrong with it is said of its own file.
constexpr const char* kFromFile = "(from file)";

// The result refers either into `object` or to `file` itself, so it must not outlive either of
// them.
const std::string& FileOf(const json& object, const std::string& file)
{
    const json& from = Member(object, kFromFile);
    return from.is_string() ? from.get_ref<const std::string&>() : file;
}

// Must agree with the branches of `MakeObject`. `Check` lets a type named here pass without a
// registered behaviour, so a name added here without its branch there would reach the last branch,
// which dereferences the behaviour it looks up.
const char* const kBuiltIn[] = {"Image", "Text", "Button", "AudioSource", "ClipPlayer", "Skeleton"};

bool IsBuiltIn(const std::string& type)
{
    for (const char* name : kBuiltIn)
        if (type == name) return true;
    return false;
}

}  // namespace

// Only writes the line; the caller still has to return its own failure. `file` may be an included
// file, so the line gives both the screen asked for and the file at fault.
void ScreenLoader::Fail(const std::string& file, const std::string& problem)
{
    engine.GetLog().Line("Screen " + screenName + " not loaded: " + file + ": " + problem);
}

// Turns a screen file into a description that `Build` can use without testing it again: the
// includes are expanded first, then every object is checked, then the references between objects.
// The order matters, as the later steps see included objects like any others and read names and
// types without asking whether they are strings.
std::optional<json> ScreenLoader::Read(const std::string& name)
{
    // Set before anything can go wrong, because `Fail`, `CheckReferences` and later `Build` take
    // the screen's name from here.
    screenName = name;
    const std::string file = "screens/" + name + ".json";
    const auto text = name.empty() ? std::nullopt : engine.GetResources().ReadText(file);
    if (!text) {
        engine.GetLog().Line("Screen not available: " + name);
        return std::nullopt;
    }
    // The limits are checked on the raw text, before the parser builds anything from it. An empty
    // answer means the text is within them.
    if (const std::string over = CheckJsonLimits(*text); !over.empty()) {
        Fail(file, over);
        return std::nullopt;
    }
    json description = ParseOrDiscarded(*text);
    if (description.is_discarded() || !description.is_object() || !description.contains("objects") ||
        !description["objects"].is_array()) {
        Fail(file, "not a JSON object with an \"objects\" list");
        return std::nullopt;
    }
    try {
        // The count is a member, so that it spans all the nested calls of `Expand`; without the
        // reset, the objects of screens read earlier would count against this one.
        expandedObjects = 0;
        if (!Expand(description["objects"], file, 0)) return std::nullopt;
    } catch (const std::exception& e) {  // nlohmann's errors and those of the limits
        Fail(file, e.what());
        return std::nullopt;
    }
    for (const auto& object : description["objects"]) {
        try {
            if (!Check(object, FileOf(object, file))) return std::nullopt;
        } catch (const std::exception& e) {
            Fail(FileOf(object, file), e.what());
            return std::nullopt;
        }
    }
    // A missing target or operation is only logged and the screen still loads. What refuses it
    // here is an exception, such as a button's target that is not a string.
    try {
        CheckReferences(description["objects"]);
    } catch (const std::exception& e) {
        Fail(file, e.what());
        return std::nullopt;
    }
    // Replaces any name the file gives itself; `Build` names the screen from this member.
    description["name"] = name;
    return description;
}

// Rebuilds the list with each include entry replaced, in place, by the objects of its file: [A,
// include P, B], where P holds x and y, becomes [A, x, y, B]. Sibling order is kept because the
// raycast depends on it. Entries are moved out as it goes, so after a false return `objects` is
// partly emptied and has to be dropped, as `Read` does.
bool ScreenLoader::Expand(json& objects, const std::string& file, int depth)
{
    json expanded = json::array();
    for (auto& object : objects) {
        if (!object.is_object()) {
            Fail(file, "an object entry is not a JSON object");
            return false;
        }
        // Only "include" is read from such an entry. Any other member beside it, a position for
        // example, is dropped with the entry.
        if (object.contains("include")) {
            const std::string included = "screens/" + StringAt(object, "include") + ".json";
            // Nothing records which files are already open, so this is what ends a cycle. The
            // object count could not: a file holding nothing but an include of itself never adds
            // to it.
            if (depth >= kMaxIncludeDepth) {
                Fail(included, "includes nest too deep (a cycle?)");
                return false;
            }
            const auto text = engine.GetResources().ReadText(included);
            if (!text) {
                Fail(file, "included file " + included + " not found");
                return false;
            }
            if (const std::string over = CheckJsonLimits(*text); !over.empty()) {
                Fail(included, over);
                return false;
            }
            json part = ParseOrDiscarded(*text);
            if (part.is_discarded() || !part.is_object() || !part.contains("objects") || !part["objects"].is_array()) {
                Fail(included, "not a JSON object with an \"objects\" list");
                return false;
            }
            if (!Expand(part["objects"], included, depth + 1)) return false;
            for (auto& o : part["objects"]) {
                // Runs after the recursion, which let through only JSON objects, so a member can
                // be added to each without testing its type.
                if (!o.contains(kFromFile)) o[kFromFile] = included;  // a deeper include has named its own
                expanded.push_back(std::move(o));
            }
            continue;
        }
        // Include entries are not counted, but the objects they bring are, each once, in the
        // recursive call; children count as well. The 20000th object passes and the next one
        // fails.
        if (++expandedObjects > kMaxObjects) {
            Fail(file, "more than " + std::to_string(kMaxObjects) + " objects");
            return false;
        }
        if (object.contains("children")) {
            if (!object["children"].is_array()) {
                const json& name = Member(object, "name");
                Fail(file, "\"children\" of " + (name.is_string() ? name.get<std::string>() : "?") + " is not a list");
                return false;
            }
            // The depth stays the same, as it measures files within files and not objects within
            // objects. Children may hold includes of their own.
            if (!Expand(object["children"], file, depth)) return false;
        }
        expanded.push_back(std::move(object));
    }
    objects = std::move(expanded);
    return true;
}

// Finds out before anything is built whether the object and its children can be: names, component
// types, clips, skeletons and the skins and animations named on them. `MakeObject` relies on this,
// as it reads the name and looks up behaviours without a test. The first problem is logged and
// ends the check.
bool ScreenLoader::Check(const json& object, const std::string& file)
{
    if (!object.contains("name") || !object["name"].is_string()) {
        Fail(file, "an object has no name");
        return false;
    }
    const std::string name = object["name"].get<std::string>();
    for (const auto& c : ListAt(object, "components")) {
        const std::string type = StringAt(c, "type");
        if (type == "ClipPlayer") {
            std::string problem;
            for (const auto& clip : ListAt(c, "clips"))
                if (!engine.GetResources().Clip(StringIn(clip, "clips"), &problem)) {
                    Fail(file, "object " + name + ": " + problem);
                    return false;
                }
        } else if (type == "Skeleton") {
            const std::string skeleton = StringAt(c, "skeleton");
            std::string problem;
            const auto data = engine.GetResources().Skeleton(skeleton, &problem);
            if (!data) {
                Fail(file, "object " + name + ": " + problem);
                return false;
            }
            // Skin and animation are optional, so they are looked up only when the file names
            // them.
            if (c.contains("skin") && !data->FindSkin(StringAt(c, "skin"))) {
                Fail(file, "object " + name + ": skeleton " + skeleton + " has no skin " + StringAt(c, "skin"));
                return false;
            }
            if (c.contains("animation") && !data->FindAnimation(StringAt(c, "animation"))) {
                Fail(file,
                     "object " + name + ": skeleton " + skeleton + " has no animation " + StringAt(c, "animation"));
                return false;
            }
        } else if (!IsBuiltIn(type) && !behaviours.Find(type)) {
            // Built-in types are matched first, here and in `MakeObject`, so a behaviour
            // registered under a built-in's name would never be made from a screen file.
            Fail(file, "object " + name + ": unknown behaviour \"" + type + "\"");
            return false;
        }
    }
    for (const auto& child : ListAt(object, "children"))
        if (!Check(child, file)) return false;
    return true;
}

namespace {

/// Every object of a screen file in hierarchy order, and by name with the first winning, as
/// `Screen::Find` has them.
void Index(const json& objects, std::vector<const json*>& inOrder, std::unordered_map<std::string, const json*>& byName)
{
    for (const auto& object : objects) {
        // The pointers lead into the description itself, which must not change while either
        // collection is in use.
        inOrder.push_back(&object);
        // `emplace` leaves an existing entry alone, which is what makes the first object of a name
        // win; assigning through `[]` would make the last one win.
        byName.emplace(object["name"].get<std::string>(), &object);
        if (const auto children = object.find("children"); children != object.end()) Index(*children, inOrder, byName);
    }
}

}  // namespace

// True when at least one behaviour on the object has the operation. The component's "enabled"
// member is not considered, so a behaviour that starts disabled still counts.
bool ScreenLoader::Offers(const json& object, const std::string& operation) const
{
    for (const auto& c : ListAt(object, "components"))  // `Check` has seen every type a string
        if (const BehaviourType* type = behaviours.Find(Member(c, "type").get_ref<const std::string&>()))
            if (type->operations.contains(operation)) return true;
    return false;
}

// Indexes the whole screen before looking at any button, since a button may target an object that
// comes later in the file. It must run after `Check`: names and types are taken as string
// references, which throws for anything else.
void ScreenLoader::CheckReferences(const json& objects)
{
    std::vector<const json*> inOrder;
    std::unordered_map<std::string, const json*> byName;
    Index(objects, inOrder, byName);
    const auto missing = [this](const std::string& object, const std::string& problem) {
        engine.GetLog().Line("Screen " + screenName + ": object " + object + ": " + problem);
    };
    for (const json* object : inOrder) {
        const std::string& name = (*object)["name"].get_ref<const std::string&>();
        for (const auto& c : ListAt(*object, "components")) {  // read by reference: no copies
            const std::string& type = Member(c, "type").get_ref<const std::string&>();
            if (type == "Button") {
                // An absent member gives the empty default, but one that is present and not a
                // string, null included, throws, and `Read` then refuses the screen.
                const std::string target = c.value("target", "");
                const std::string operation = c.value("operation", "");
                // No target: the button calls its own object (not the first of its name).
                const auto found = byName.find(target);
                // With no target the receiver is the button's own object, with a known name it is
                // the first object so named, and with an unknown name it is null, which is
                // reported below.
                const json* receiver = target.empty() ? object : found == byName.end() ? nullptr : found->second;
                if (!receiver)
                    missing(name, "the button's target \"" + target + "\" is missing");
                else if (!Offers(*receiver, operation))
                    missing(name, "the button's operation \"" + operation + "\" is missing on " +
                                      (target.empty() ? name : target));
            } else if (type == "ClipPlayer") {
                // A clip names no target: its events are looked for on the object that holds the
                // player.
                for (const auto& clipName : ListAt(c, "clips")) {
                    const auto clip = engine.GetResources().Clip(clipName.get_ref<const std::string&>());
                    if (!clip) continue;         // `Check` refused the screen already
                    std::set<std::string> told;  // one line for an operation however often the clip calls it
                    for (const auto& event : clip->events)
                        if (!Offers(*object, event.operation) && told.insert(event.operation).second)
                            missing(name, "clip " + clipName.get_ref<const std::string&>() + " calls operation \"" +
                                              event.operation + "\", which is missing on " + name);
                }
            }
        }
    }
}

// Gives null when either half fails, with the reason already in the log.
std::unique_ptr<Screen> ScreenLoader::Load(const std::string& name, std::uint64_t seed)
{
    const auto description = Read(name);
    if (!description) return nullptr;
    return Build(*description, seed);
}

// Expects a description from `Read`, and its failure lines name the screen last read. It leaves
// `description` unchanged. On failure the half-built screen is destroyed with the objects already
// added. A returned screen is not yet indexed: `Find` and the raycast give nothing until
// `Screen::Finish` has run.
std::unique_ptr<Screen> ScreenLoader::Build(const json& description, std::uint64_t seed)
{
    auto screen = std::make_unique<Screen>(StringAt(description, "name"), engine, seed);
    const std::string file = "screens/" + screenName + ".json";
    try {
        // "back" may be a list or a single name, and the list's order counts: the Back key tries
        // the operations from the first, and the last one answers even when its control is out of
        // view. Left out, the list stays empty and the screen ignores Back here.
        if (const json& back = Member(description, "back"); back.is_array()) {
            std::vector<std::string> operations;
            for (const json& operation : back) {
                if (!operation.is_string()) throw JsonLimitError("\"back\" lists operations by name");
                operations.push_back(operation.get<std::string>());
            }
            screen->SetBackOperations(std::move(operations));
        } else if (!back.is_null()) {
            screen->SetBackOperations({StringAt(description, "back")});
        }
    } catch (const std::exception& e) {  // nlohmann's errors and those of the limits
        Fail(file, e.what());
        return nullptr;
    }
    for (const auto& object : ListAt(description, "objects")) {
        try {
            // Roots go in by file order, which becomes the hierarchy order; the raycast goes
            // through it backwards, so a later root is found before an earlier one at the same
            // point.
            screen->AddRoot(MakeObject(object, *screen));
        } catch (const std::exception& e) {
            const json& name = Member(object, "name");
            Fail(FileOf(object, file),
                 "object " + (name.is_string() ? name.get<std::string>() : std::string("?")) + ": " + e.what());
            return nullptr;
        }
    }
    return screen;
}

// Builds one object with its rect, its components and then its children, each child by a call to
// itself. Errors are thrown up to `Build`, which reports them under the name of the root object,
// not of the child where they arose.
std::unique_ptr<GameObject> ScreenLoader::MakeObject(const json& j, Screen& screen)
{
    // Every member the object's reading asks for, found in one walk of its members (the screen is
    // built again at each load): the readings below go in the same order as ever.
    std::array<const json*, kObjectKeys.size()> found;
    FindMembers(j, kObjectKeys, found);
    const auto at = [&found](ObjectKey key) { return found[key]; };
    // `data()` serves as a C string only because every entry of `kObjectKeys` is a whole literal;
    // a view of part of a string would run on past its end.
    const auto name = [](ObjectKey key) { return kObjectKeys[key].data(); };
    auto object = std::make_unique<GameObject>(j["name"].get<std::string>(), screen);
    object->SetActive(BoolOf(at(kActive), name(kActive), true));
    RectTransform rect;
    // "anchor" is the shorthand for both corners, and each corner can still override it. With
    // "anchor" [0, 1] alone both are (0, 1); adding "anchorMax" [1, 1] leaves the minimum at (0,
    // 1) and moves only the maximum. With none of them, both are the middle, (0.5, 0.5).
    const Vec2 anchor = VecOf(at(kAnchor), name(kAnchor), {0.5f, 0.5f});
    rect.anchorMin = VecOf(at(kAnchorMin), name(kAnchorMin), anchor);
    rect.anchorMax = VecOf(at(kAnchorMax), name(kAnchorMax), anchor);
    rect.anchoredPosition = VecOf(at(kPosition), name(kPosition), {});
    rect.sizeDelta = VecOf(at(kSize), name(kSize), {100, 100});
    rect.pivot = VecOf(at(kPivot), name(kPivot), {0.5f, 0.5f});
    rect.rotation = static_cast<float>(NumberOf(at(kRotation), name(kRotation), 0, -kMaxAngle, kMaxAngle));
    rect.rotationY = static_cast<float>(NumberOf(at(kRotationY), name(kRotationY), 0, -kMaxAngle, kMaxAngle));
    // The one pair with its own limit: a scale is held to `kMaxScale` where the others use
    // `kMaxCoordinate`.
    rect.scale = VecOf(at(kScale), name(kScale), {1, 1}, kMaxScale);
    object->SetRect(rect);

    Resources& resources = engine.GetResources();
    for (const auto& c : ListOf(at(kComponents), name(kComponents))) {
        const std::string type = StringAt(c, "type");
        Component* added = nullptr;
        if (type == "Image") {
            auto image = std::make_unique<Image>();
            if (c.contains("image")) image->sprite = resources.LoadImage(StringAt(c, "image"));
            image->color = ReadColor(c);
            const std::string shape = StringAt(c, "shape", "rect");
            // A shape name that is not known gives a rectangle and no error; an unknown "align"
            // below centres the text in the same way.
            image->shape = shape == "rounded"   ? Image::Shape::Rounded
                           : shape == "ellipse" ? Image::Shape::Ellipse
                                                : Image::Shape::Rectangle;
            image->cornerRadius = FloatAt(c, "radius", 16, 0, kMaxCoordinate);
            // Images stop the raycast unless told otherwise and texts do not, so a label lying
            // over another object's button does not take the tap meant for it.
            image->raycastTarget = BoolAt(c, "raycastTarget", true);
            added = &object->Add(std::move(image));
        } else if (type == "Text") {
            auto text = std::make_unique<Text>();
            text->text = StringAt(c, "text");
            text->fontSize = FloatAt(c, "fontSize", 48, 0, kMaxFontSize);
            text->color = ReadColor(c);
            const std::string align = StringAt(c, "align", "center");
            text->align = align == "left"    ? Text::Align::Left
                          : align == "right" ? Text::Align::Right
                                             : Text::Align::Center;
            text->font = StringAt(c, "font");
            text->wrap = BoolAt(c, "wrap", true);
            text->shrinkToFit = BoolAt(c, "shrinkToFit", false);
            text->raycastTarget = BoolAt(c, "raycastTarget", false);
            added = &object->Add(std::move(text));
        } else if (type == "Button") {
            auto button = std::make_unique<Button>();
            button->target = StringAt(c, "target");
            button->operation = StringAt(c, "operation");
            button->argument = StringAt(c, "argument");
            button->interactable = BoolAt(c, "interactable", true);
            added = &object->Add(std::move(button));
        } else if (type == "AudioSource") {
            auto source = std::make_unique<AudioSource>();
            if (c.contains("clip")) source->clip = resources.LoadSound(StringAt(c, "clip"));
            source->loop = BoolAt(c, "loop", false);
            source->volume = FloatAt(c, "volume", 1, 0, 1e3);
            source->playOnStart = BoolAt(c, "playOnStart", false);
            added = &object->Add(std::move(source));
        } else if (type == "ClipPlayer") {
            auto player = std::make_unique<ClipPlayer>();
            for (const auto& clip : ListAt(c, "clips")) player->clips.push_back(StringIn(clip, "clips"));
            // Without "default" the first clip is used: for ["idle", "open"] that is "idle". The
            // test for an empty list is needed because `front()` on an empty vector is undefined.
            player->defaultClip = StringAt(c, "default", player->clips.empty() ? std::string() : player->clips.front());
            player->playOnStart = BoolAt(c, "playOnStart", false);
            added = &object->Add(std::move(player));
        } else if (type == "Skeleton") {
            auto skeleton = std::make_unique<Skeleton>();
            // The data goes in first, as the skin and the animation set after it are names within
            // that data.
            skeleton->SetData(resources.Skeleton(StringAt(c, "skeleton")));
            if (c.contains("skin")) skeleton->SetSkin(StringAt(c, "skin"));
            if (c.contains("animation")) skeleton->SetAnimation(0, StringAt(c, "animation"), BoolAt(c, "loop", true));
            // The range runs both ways from zero, so a file may give a zero or negative time
            // scale.
            skeleton->timeScale = FloatAt(c, "timeScale", 1, -kMaxScale, kMaxScale);
            added = &object->Add(std::move(skeleton));
        } else {
            // The lookup is dereferenced untested because `Check` has refused every unknown type.
            // `Configure` runs before the behaviour is added, so it cannot count on having an
            // object yet, but its fields are set well before `Finish` calls `Create`.
            auto behaviour = behaviours.Make(*behaviours.Find(type));
            behaviour->Configure(ObjectAt(c, "fields"));
            added = &object->Add(std::move(behaviour));
        }
        // Every branch above has set `added`, which only borrows the component; the object owns
        // it. A new branch must set it too, or this line dereferences null.
        added->enabled = BoolAt(c, "enabled", true);
    }
    // Each child is complete, with its own children, before it is attached, and file order gives
    // the order of siblings.
    for (const auto& child : ListOf(at(kChildren), name(kChildren))) object->AddChild(MakeObject(child, screen));
    return object;
}

}  // namespace engine
