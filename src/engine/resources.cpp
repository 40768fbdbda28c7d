// resources.cpp: path checks, file reads and the caches of parsed clip and skeleton data.
#include "engine/resources.h"

#include <mutex>

#include "engine/asset_pack.h"
#include "engine/clip.h"
#include "engine/log.h"
#include "engine/packed_data.h"
#include "engine/skeleton_data.h"
#include "engine/whole_file.h"

namespace engine {

// Finds asset files below one root and turns clip and skeleton files into shared, unchanging data.
// `Clip` and `Skeleton` go through `Load`, which reads the text, tries the pack, then the
// process-wide table of parsed texts, and keeps the outcome by path. Failures are kept as well, so
// a file that appears later is not noticed by the same object. For the same reason `UsePack` has
// to come before the first request for a path to have an effect on it. The object's own maps are
// used without a lock; only the process-wide table takes one.
Resources::Resources(std::filesystem::path rootPath, Log& log, Reader reader)
    : root(std::move(rootPath)), log(log), reader(std::move(reader))
{
}

Resources::~Resources() = default;

std::optional<std::filesystem::path> Resources::Resolve(std::string_view path) const
{
    std::string text(path);
    for (char& c : text)
        if (c == '\\') c = '/';
    // Folding comes before the check, so `..` is refused only where it climbs out:
    // "clips/../x.json" becomes "x.json" and passes, while "clips/../../x.json" becomes
    // "../x.json" and does not. The folding works on the text alone and does not ask the disk.
    const std::filesystem::path relative = std::filesystem::path(text).lexically_normal();
    // The test for a leading '/' is needed on Windows, where such a path does not count as
    // absolute without a drive, yet joining it to `root` would discard the root's folders.
    if (relative.empty() || relative.is_absolute() || text.starts_with('/')) return std::nullopt;
    for (const auto& part : relative)
        if (part == "..") return std::nullopt;
    return root / relative;
}

bool Resources::Exists(const std::filesystem::path& file) const
{
    // A reader can only be asked for the contents, so this check costs a full read; the callers
    // keep their answer by name and ask once.
    if (reader) return reader(file).has_value();
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec);
}

std::optional<std::string> Resources::ReadText(std::string_view path) const
{
    const auto file = Resolve(path);
    if (!file) return std::nullopt;
    if (reader) return reader(*file);
    return ReadWholeFile(*file);
}

void Resources::ReportOnce(const std::string& message)
{
    // The whole message is the key, so a second, different problem with the same file still gets
    // its line.
    if (reported.emplace(message, true).second) log.Line(message);
}

Sprite Resources::LoadImage(std::string_view name)
{
    const std::string key(name);
    if (const auto it = sprites.find(key); it != sprites.end()) return it->second;
    Sprite sprite{{}, key};
    const auto file = Resolve("images/" + key + ".png");
    if (file && Exists(*file))
        sprite.file = file->string();
    else
        ReportOnce("Image not found: " + key);
    return sprites.emplace(key, sprite).first->second;
}

SoundClip Resources::LoadSound(std::string_view name)
{
    const std::string key(name);
    if (const auto it = sounds.find(key); it != sounds.end()) return it->second;
    SoundClip sound;
    // The order decides: when both files exist, the .wav is taken.
    for (const char* extension : {".wav", ".ogg"}) {
        const auto file = Resolve("sounds/" + key + extension);
        if (file && Exists(*file)) {
            sound = {file->string(), key};
            break;
        }
    }
    if (!sound) ReportOnce("Sound not found: " + key);
    return sounds.emplace(key, sound).first->second;
}

namespace {

/// Parsed data by the exact text it came from, for the whole process: parsing is the slow part of
/// a screen load, and each run (each test, each engine) would parse the same files again. The data
/// is immutable once parsed; the lock is for the picture workers and anything else off the main thread.
template <class T>
class ParsedTexts {
public:
    template <class Parse>
    std::shared_ptr<const T> Get(const std::string& text, Parse parse, std::string& error)
    {
        {
            const std::lock_guard lock(mutex);
            if (const auto it = parsed.find(text); it != parsed.end()) return it->second;
        }
        // Parsing runs outside the lock so that other texts are not held up. Two threads may then
        // parse the same text at once; `emplace` keeps the first result and the second caller goes
        // on with its own equal copy. A failure is not stored, so that the next caller gets its
        // `error` filled in too.
        std::shared_ptr<const T> data = parse(text, error);
        if (data) {
            const std::lock_guard lock(mutex);
            parsed.emplace(text, data);
        }
        return data;
    }

private:
    std::mutex mutex;
    std::unordered_map<std::string, std::shared_ptr<const T>> parsed;
};

template <class T>
ParsedTexts<T>& ParsedOnce()
{
    static ParsedTexts<T> texts;
    return texts;
}

}  // namespace

template <class T, class Unpack>
std::shared_ptr<const T> Resources::FromPack(const std::string& path, const std::string& text, Unpack unpack)
{
    // Needs `pack` to be set, which `Load` checks. A path the pack does not hold gives null
    // without a log line.
    const AssetPack::Lookup found = pack->Find(path, text);
    if (found.kind == AssetPack::Lookup::Kind::Stale) {
        ReportOnce("Asset pack: " + path + " changed since the pack was made; its JSON is read instead");
    } else if (found.kind == AssetPack::Lookup::Kind::Found) {
        if (auto data = unpack(found.bytes)) return data;
        ReportOnce("Asset pack: the entry of " + path + " is damaged; its JSON is read instead");
    }
    return nullptr;
}

template <class T, class Parse, class Unpack>
std::shared_ptr<const T> Resources::Load(std::unordered_map<std::string, Parsed<T>>& cache, const std::string& path,
                                         const char* kind, Parse parse, Unpack unpack, std::string* problem)
{
    auto it = cache.find(path);
    if (it == cache.end()) {
        Parsed<T> parsed;
        // The text is read even when a pack is in use, because the pack's entry counts only if it
        // was made from this very text. A refused path ends up as "not found", like a missing
        // file.
        if (const auto text = ReadText(path)) {
            std::string error;
            if (pack) parsed.data = FromPack<T>(path, *text, unpack);
            if (!parsed.data) parsed.data = ParsedOnce<T>().Get(*text, parse, error);
            if (!parsed.data) parsed.problem = path + ": " + error;
        } else {
            parsed.problem = path + ": not found";
        }
        it = cache.emplace(path, std::move(parsed)).first;
    }
    // Runs on cached failures too, so a caller that passes `problem` gets the message at every
    // ask. Without it the log gets, for example, "Clip clips/run.json: not found", once. On
    // success `problem` is left untouched.
    if (!it->second.data) {
        if (problem)
            *problem = it->second.problem;
        else
            ReportOnce(std::string(kind) + " " + it->second.problem);
    }
    return it->second.data;
}

std::shared_ptr<const ClipData> Resources::Clip(const std::string& name, std::string* problem)
{
    return Load(clips, "clips/" + name + ".json", "Clip", ParseClip, UnpackClip, problem);
}

std::shared_ptr<const SkeletonData> Resources::Skeleton(const std::string& name, std::string* problem)
{
    return Load(skeletons, "skeletons/" + name + ".json", "Skeleton", ParseSkeleton, UnpackSkeleton, problem);
}

}  // namespace engine
