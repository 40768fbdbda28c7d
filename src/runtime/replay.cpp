// replay.cpp: the replay file's text, read with a check on every field before anything is played.
#include "runtime/replay.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/json_limits.h"
#include "engine/view.h"

namespace game {

namespace {

using Kind = engine::InputEvent::Kind;

// Turns a replay into JSON text and back. WriteReplay appends every field to one string without
// building a document, and takes pointer coordinates from a cache of printed numbers. ReadReplay
// limits size and nesting before parsing, then checks format, version, top-level fields, settings
// and inputs in that order, and stops at the first failure with its reason in `error`. Both
// directions use the same table of kind names, but only the reader checks ranges.
struct KindName {
    Kind kind;
    std::string_view name;
};
// View and focus changes are missing here because they are not kinds: they have their own
// optionals in the input and their own names in the text. WriteReplay copies these names into a
// fixed buffer, so a much longer one would need its size worked out again.
constexpr KindName kKinds[] = {{Kind::TouchDown, "down"},  {Kind::TouchMove, "move"},  {Kind::TouchUp, "up"},
                               {Kind::MouseDown, "mdown"}, {Kind::MouseMove, "mmove"}, {Kind::MouseUp, "mup"},
                               {Kind::KeyDown, "key"}};

std::string_view NameOf(Kind kind)
{
    for (const auto& k : kKinds)
        if (k.kind == kind) return k.name;
    // A kind without a name is still written, but ReadReplay refuses the result as an unknown
    // kind.
    return "?";
}

std::optional<Kind> KindOf(const std::string& name)
{
    for (const auto& k : kKinds)
        if (name == k.name) return k.kind;
    return std::nullopt;
}

bool Finite(double value, double limit) { return std::isfinite(value) && std::fabs(value) <= limit; }

}  // namespace

namespace {

// The text is written straight, byte for byte as a JSON document of the same values would dump it
// (keys in order, numbers as the JSON library prints them): a long run's replay holds tens of
// thousands of inputs, and a document of them cost a tenth of the run.
void Number(std::string& out, double value)
{
    // JSON has no infinity or NaN. The null written instead is refused by ReadReplay, which wants
    // a number in these fields.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char digits[64];
    // The library's printer writes no terminator, hence the append by range. It also keeps a whole
    // number a float, 1.0 where std::to_chars would give 1, which the byte-for-byte match depends
    // on.
    out.append(digits, nlohmann::detail::to_chars(digits, digits + sizeof digits, value));
}

// For integers only. A float argument would match this template exactly, ahead of the double
// overload, and print 1 instead of 1.0; that is why the callers cast floats to double first.
template <class Integer>
void Number(std::string& out, Integer value)
{
    // Enough for any 64-bit value: 20 digits unsigned, or a sign and 19 digits.
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

/// Taps land on few points (a long run's fifteen thousand on some eighty): each coordinate's text is
/// kept by its bits and written again from there, the same text as printing it anew.
class Coordinates {
public:
    /// The text, which stays where it is while the writer lives (the map's nodes never move).
    const std::string& Text(float value)
    {
        // The key is the bit pattern, not the value: 0.0 and -0.0 compare equal as floats but
        // print differently, so they need separate entries.
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        // A small table in front of the map answers nearly every ask with one compare.
        Recent& recent = recents[(bits * 0x9E3779B1u) >> (32 - kRecentBits)];
        // The slot comes from the top bits of the product, so different values can share one; the
        // compare of the full bits catches that, and the newcomer takes the slot over. The null
        // check matters too: an unused slot holds bits 0, which is also the pattern of 0.0.
        if (recent.text && recent.bits == bits) return *recent.text;
        auto [known, added] = texts.try_emplace(bits);
        // Only a new entry is printed; a known one already has its text, and appending again would
        // double it.
        if (added) Number(known->second, static_cast<double>(value));
        recent = {bits, &known->second};
        return known->second;
    }

private:
    // Sets both the table's size and the shift that picks a slot: 8 bits make 256 slots and a
    // shift by 24, so the index cannot leave the table.
    static constexpr unsigned kRecentBits = 8;
    struct Recent {
        std::uint32_t bits = 0;
        const std::string* text = nullptr;
    };
    std::array<Recent, std::size_t{1} << kRecentBits> recents{};
    std::unordered_map<std::uint32_t, std::string> texts;
};

/// Quoted and escaped, and refused as the library refuses text that is not UTF-8.
void Text(std::string& out, const std::string& value) { out += engine::DumpJson(nlohmann::json(value)); }

}  // namespace

std::string WriteReplay(const Replay& replay)
{
    // The fields below go out in alphabetical order, the order in which the JSON library keeps an
    // object's keys. A new field has to go in at its alphabetical place, or the text no longer
    // matches a dumped document.
    std::string out;
    // Only an estimate to spare reallocations: a thousand inputs reserve 48,256 bytes, and a
    // longer text still grows as needed.
    out.reserve(256 + replay.input.size() * 48);
    out += "{\"format\":";
    Number(out, kReplayFormat);
    out += ",\"frames\":";
    Number(out, replay.frames);
    out += ",\"gameTime\":";
    Number(out, replay.gameTime);
    out += ",\"input\":[";
    Coordinates coordinates;
    for (std::size_t i = 0; i < replay.input.size(); ++i) {
        const ReplayInput& in = replay.input[i];
        if (!in.view && !in.focus && in.kind != Kind::KeyDown) {
            // A touch or a mouse event, nearly every input of a run: put together here with the
            // coordinates' kept texts and appended once (a pair of pointers would append by a replace).
            const std::string& x = coordinates.Text(in.canvas.x);
            const std::string& y = coordinates.Text(in.canvas.y);
            // Everything before the coordinates takes at most 43 characters: comma and bracket, 20
            // for the frame, 2, a name of up to 5, 2, 11 for the finger and a comma. The rest is
            // room for two ordinary coordinates.
            char item[64 + 2 * 32];
            char* at = item;
            if (i > 0) *at++ = ',';
            *at++ = '[';
            at = std::to_chars(at, item + 24, in.frame).ptr;
            *at++ = ',';
            *at++ = '"';
            const std::string_view name = NameOf(in.kind);
            at = std::copy(name.begin(), name.end(), at);
            *at++ = '"';
            *at++ = ',';
            at = std::to_chars(at, item + 63, in.fingerId).ptr;
            *at++ = ',';
            // The 2 stands for the comma between the coordinates and the closing bracket. A head
            // such as `,[120,"down",0,` uses 15 of the 128 characters and leaves 113; longer texts
            // take the other branch, which writes the same characters straight to the output.
            if (x.size() + y.size() + 2 <= static_cast<std::size_t>(item + sizeof item - at)) {
                at = std::copy(x.begin(), x.end(), at);
                *at++ = ',';
                at = std::copy(y.begin(), y.end(), at);
                *at++ = ']';
                out.append(item, static_cast<std::size_t>(at - item));
            } else {
                out.append(item, static_cast<std::size_t>(at - item));
                out += x;
                out += ',';
                out += y;
                out += ']';
            }
            continue;
        }
        if (i > 0) out += ',';
        out += '[';
        Number(out, in.frame);
        if (in.view) {
            out += ",\"view\",";
            Number(out, static_cast<double>(in.view->x));
            out += ',';
            Number(out, static_cast<double>(in.view->y));
        } else if (in.focus) {
            out += *in.focus ? ",\"focus\",true" : ",\"focus\",false";
        } else {  // a key
            out += ",\"key\",";
            Text(out, in.key);
        }
        out += ']';
    }
    out += ']';
    if (!replay.player.empty()) {  // a person's replay stays as it always was
        out += ",\"player\":";
        Text(out, replay.player);
    }
    out += ",\"realTime\":";
    Number(out, replay.realTime);
    out += ",\"score\":";
    Number(out, replay.score);
    out += ",\"screen\":";
    Text(out, replay.screen);
    out += ",\"seed\":";
    Number(out, replay.seed);
    out += ",\"settings\":[";
    for (std::size_t i = 0; i < replay.settings.size(); ++i) {
        const auto& entry = replay.settings[i];
        if (i > 0) out += ',';
        out += '[';
        Text(out, entry.key);
        out += ',';
        // Number or quoted text is the only mark of the setting's type in the file, and ReadReplay
        // sets `isInt` back from it.
        if (entry.isInt)
            Number(out, entry.intValue);
        else
            Text(out, entry.stringValue);
        out += ']';
    }
    out += "],\"step\":";
    Number(out, replay.step);
    out += ",\"timeScale\":";
    Number(out, static_cast<double>(replay.timeScale));
    out += ",\"version\":";
    Text(out, replay.version);
    out += '}';
    return out;
}

std::optional<Replay> ReadReplay(std::string_view text, std::string& error)
{
    // Comes first, so that the scan and the parse below work on a bounded length.
    if (text.size() > kMaxReplayBytes) {
        error = "larger than " + std::to_string(kMaxReplayBytes) + " bytes";
        return std::nullopt;
    }
    // A replay is shallow: anything nested deeper is not one, and is refused before it is parsed.
    int depth = 0;
    // Brackets inside a string are not nesting, so a key or a name full of them must not raise the
    // depth.
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so that `\"` does not end the string early.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // A written replay goes three deep: the object, the input or settings array, and one
            // entry. The limit leaves one level to spare.
            if (++depth > 4) {
                error = "nested too deeply";
                return std::nullopt;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    const nlohmann::json json = engine::ParseOrDiscarded(text);
    // A discarded parse is not an object either, so this one check covers broken text as well as
    // other JSON values.
    if (!json.is_object()) {
        error = "not a replay (not a JSON object)";
        return std::nullopt;
    }
    // Gives a pointer into `json`, or null for an absent name. The pointers taken below stay valid
    // because the document is const and lives to the end of the function.
    const auto field = [&json](const char* name) -> const nlohmann::json* {
        const auto it = json.find(name);
        return it == json.end() ? nullptr : &*it;
    };
    const auto* format = field("format");
    // Format and version are settled before the other fields, so a file from another layout gets
    // that as its reason and not a complaint about a missing field.
    if (!format || !format->is_number_integer() || format->get<int>() != kReplayFormat) {
        error = "not a replay of format " + std::to_string(kReplayFormat);
        return std::nullopt;
    }
    Replay replay;
    const auto* version = field("version");
    if (!version || !version->is_string() || version->get<std::string>() != kGameVersion) {
        error = "made by another version of the game (" +
                (version && version->is_string() ? version->get<std::string>() : "?") + "; this is " + kGameVersion +
                ")";
        return std::nullopt;
    }
    const auto* screen = field("screen");
    const auto* seed = field("seed");
    const auto* realTime = field("realTime");
    const auto* gameTime = field("gameTime");
    const auto* step = field("step");
    const auto* timeScale = field("timeScale");
    const auto* settings = field("settings");
    const auto* input = field("input");
    const auto* score = field("score");
    const auto* frames = field("frames");
    // Every kind is checked here, before the reads below, because the library throws when a value
    // is read as the wrong type. The order within the condition matters as well: each null test
    // stands before the use of its pointer. The seed must parse as unsigned, so -1 is refused.
    if (!screen || !screen->is_string() || screen->get_ref<const std::string&>().size() > 64 || !seed ||
        !seed->is_number_unsigned() || !realTime || !realTime->is_number() || !gameTime || !gameTime->is_number() ||
        !step || !step->is_number() || !timeScale || !timeScale->is_number() || !settings || !settings->is_array() ||
        !input || !input->is_array() || !score || !score->is_number_integer() || !frames ||
        !frames->is_number_integer()) {
        error = "a field is missing or of the wrong kind";
        return std::nullopt;
    }
    replay.screen = screen->get<std::string>();
    replay.seed = seed->get<std::uint64_t>();
    replay.realTime = realTime->get<double>();
    replay.gameTime = gameTime->get<double>();
    replay.step = step->get<double>();
    const double scale = timeScale->get<double>();
    // Frames and score are read wide and narrowed only after the range check. A score of
    // 5,000,000,000 is refused this way, where an early cast to 32 bits would turn it into a
    // believable 705,032,704.
    const long long frameCount = frames->get<long long>();
    const long long scoreValue = score->get<long long>();
    // The step may run from 1/240 to 0.1 seconds, so a zero step, which would spoil a division by
    // it, does not get through. The two array sizes are limited here too, before the loops copy
    // their entries.
    if (!Finite(replay.realTime, 1e9) || !Finite(replay.gameTime, 1e9) ||
        !(replay.step >= 1.0 / 240 && replay.step <= 0.1) || !(scale >= 0 && scale <= 1) || frameCount < 0 ||
        frameCount > kMaxReplayFrames || scoreValue < 0 || scoreValue > INT32_MAX || input->size() > kMaxReplayInputs ||
        settings->size() > 64) {
        error = "a value is out of range";
        return std::nullopt;
    }
    if (const auto* player = field("player")) {  // absent from a person's replay and from older files
        if (!player->is_string() || player->get_ref<const std::string&>().size() > 32) {
            error = "a field is missing or of the wrong kind";
            return std::nullopt;
        }
        replay.player = player->get<std::string>();
    }
    replay.frames = static_cast<long>(frameCount);
    replay.timeScale = static_cast<float>(scale);
    replay.score = static_cast<std::int32_t>(scoreValue);
    for (const auto& entry : *settings) {
        if (!entry.is_array() || entry.size() != 2 || !entry[0].is_string() ||
            entry[0].get_ref<const std::string&>().size() > 64) {
            error = "a setting is not a key and a value";
            return std::nullopt;
        }
        // The JSON type decides: 1 is an integer setting, while 1.0 is neither an integer nor a
        // string and is refused further down.
        engine::Settings::Entry setting{entry[0].get<std::string>(), entry[1].is_number_integer(), 0, {}};
        // A listed key is required, so a file cannot bring in other settings. The message quotes
        // at most 32 characters of the key.
        if (std::find(std::begin(kPlaySettings), std::end(kPlaySettings), setting.key) == std::end(kPlaySettings)) {
            error = "a setting that does not change play: " + setting.key.substr(0, 32);
            return std::nullopt;
        }
        if (setting.isInt) {
            const auto value = entry[1].get<long long>();
            // Read as long long first, so a value beyond 32 bits is refused instead of being cut
            // down to a different number.
            if (value < INT32_MIN || value > INT32_MAX) {
                error = "a setting is out of range";
                return std::nullopt;
            }
            setting.intValue = value;
        } else if (entry[1].is_string() && entry[1].get_ref<const std::string&>().size() <= 1024) {
            setting.stringValue = entry[1].get<std::string>();
        } else {
            error = "a setting is neither a number nor a short text";
            return std::nullopt;
        }
        replay.settings.push_back(std::move(setting));
    }
    // Starting at 1 refuses an input for frame 0, as frames count from 1 here.
    long lastFrame = 1;
    for (const auto& entry : *input) {
        if (!entry.is_array() || entry.size() < 3 || !entry[0].is_number_integer() || !entry[1].is_string()) {
            error = "an input is not a frame, a kind and its values";
            return std::nullopt;
        }
        const long long frame = entry[0].get<long long>();
        // Several inputs may share a frame: 3, 3, 5 passes, but 3, 2 does not. `replay.frames`
        // must already be set at this point, and a replay of 0 frames can hold no input.
        if (frame < lastFrame || frame > replay.frames) {
            error = "an input is out of order or past the last frame";
            return std::nullopt;
        }
        lastFrame = static_cast<long>(frame);
        ReplayInput in;
        in.frame = lastFrame;
        const std::string& kind = entry[1].get_ref<const std::string&>();
        // Name and shape are tested together in each branch, so a known name with the wrong values
        // falls through to the last one and is reported as an unknown kind.
        if (kind == "focus" && entry.size() == 3 && entry[2].is_boolean()) {
            // For focus and view, `kind` keeps its default. Code that goes through the inputs must
            // therefore look at these two optionals before trusting `kind`, as WriteReplay and
            // PressWatcher do.
            in.focus = entry[2].get<bool>();
        } else if (kind == "view" && entry.size() == 4 && entry[2].is_number() && entry[3].is_number()) {
            const double w = entry[2].get<double>(), h = entry[3].get<double>();
            // Always the safe area and at most the widest and tallest view.
            if (!(w >= engine::kCanvasWidth && w <= engine::kMaxViewWidth && h >= engine::kCanvasHeight &&
                  h <= engine::kMaxViewHeight)) {
                error = "an input is out of range";
                return std::nullopt;
            }
            in.view = engine::Vec2{static_cast<float>(w), static_cast<float>(h)};
        } else if (kind == "key" && entry.size() == 3 && entry[2].is_string() &&
                   entry[2].get_ref<const std::string&>().size() <= 32) {
            in.kind = Kind::KeyDown;
            in.key = entry[2].get<std::string>();
        } else if (const auto pointer = KindOf(kind); pointer && *pointer != Kind::KeyDown && entry.size() == 5 &&
                                                      entry[2].is_number_integer() && entry[3].is_number() &&
                                                      entry[4].is_number()) {
            // The table also knows `key`, so the condition rules KeyDown out; otherwise a key
            // entry with five values would pass as a pointer without a key.
            in.kind = *pointer;
            const auto finger = entry[2].get<long long>();
            const double x = entry[3].get<double>(), y = entry[4].get<double>();
            // Both limits include their ends: fingers 0 to 16, and coordinates up to 100,000
            // either way. The check is made on the doubles, before they become floats.
            if (finger < 0 || finger > 16 || !Finite(x, 1e5) || !Finite(y, 1e5)) {
                error = "an input is out of range";
                return std::nullopt;
            }
            in.fingerId = static_cast<int>(finger);
            in.canvas = {static_cast<float>(x), static_cast<float>(y)};
        } else {
            error = "an input of an unknown kind";
            return std::nullopt;
        }
        replay.input.push_back(std::move(in));
    }
    // On success `error` is left untouched. The replay is well formed at this point, but its score
    // and times are still only what the file states, since nothing has been played.
    return replay;
}

}  // namespace game
