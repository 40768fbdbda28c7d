// resources.h: assets loaded by path relative to assets/; '\' and '/' both separate folders, and a
// path that would leave assets/ is refused.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class AssetPack;
class Log;
struct ClipData;
struct SkeletonData;

/// A picture, by its resolved file; loaded and cached by the backend that draws it.
struct Sprite {
    std::string file;
    /// The name it was asked by; kept when the file is missing, so the picture draws as nothing
    /// rather than as a plain shape.
    std::string name;
    explicit operator bool() const { return !file.empty(); }
    friend bool operator==(const Sprite&, const Sprite&) = default;
};

/// A sound, by its resolved file; loaded and cached by the audio backend.
struct SoundClip {
    std::string file;
    std::string name;
    explicit operator bool() const { return !file.empty(); }
};

class Resources {
public:
    /// Reads files below `root`. `reader` replaces plain file reads (a package's files on a phone).
    using Reader = std::function<std::optional<std::string>(const std::filesystem::path&)>;
    Resources(std::filesystem::path root, Log& log, Reader reader = {});
    ~Resources();

    const std::filesystem::path& Root() const { return root; }

    /// The file for a path inside assets/, or nothing for a path that would leave it.
    std::optional<std::filesystem::path> Resolve(std::string_view path) const;
    /// The text of a file inside assets/, or nothing (with no log line) when absent or refused.
    std::optional<std::string> ReadText(std::string_view path) const;

    /// "images/<name>.png"; an empty sprite (and one log line) when the file is missing.
    Sprite LoadImage(std::string_view name);
    /// "sounds/<name>.wav" or ".ogg"; an empty clip (and one log line) when neither exists.
    SoundClip LoadSound(std::string_view name);

    /// Parsed "clips/<name>.json", cached; null when missing or malformed. The problem (the file and
    /// what is wrong with it) goes to `problem` when given, else to the log, once.
    std::shared_ptr<const ClipData> Clip(const std::string& name, std::string* problem = nullptr);
    /// Parsed "skeletons/<name>.json", cached; null when missing or malformed, the problem reported
    /// as for `Clip`.
    std::shared_ptr<const SkeletonData> Skeleton(const std::string& name, std::string* problem = nullptr);

    /// Clips and skeletons come from `pack` when it holds the very text of their file, so they are
    /// not parsed again; any other file, or a damaged entry (one log line), is parsed from its text.
    void UsePack(std::shared_ptr<const AssetPack> assetPack) { pack = std::move(assetPack); }

    Log& GetLog() const { return log; }

    /// What `make()` gives (a T) for `key`, made at the first ask and kept for the life of these
    /// resources, as the clips and skeletons are: for the game's other assets read from JSON (the
    /// levels' definitions), which do not change while the game runs. One key names one type.
    template <class T, class Make>
    const T& Kept(const std::string& key, Make make)
    {
        std::shared_ptr<const void>& slot = kept[key];
        if (!slot) slot = std::make_shared<const T>(make());
        return *static_cast<const T*>(slot.get());
    }

private:
    bool Exists(const std::filesystem::path& file) const;
    void ReportOnce(const std::string& message);
    template <class T>
    struct Parsed {
        std::shared_ptr<const T> data;
        std::string problem;  // "<file>: <what is wrong>" when data is null
    };
    template <class T, class Parse, class Unpack>
    std::shared_ptr<const T> Load(std::unordered_map<std::string, Parsed<T>>& cache, const std::string& path,
                                  const char* kind, Parse parse, Unpack unpack, std::string* problem);
    template <class T, class Unpack>
    std::shared_ptr<const T> FromPack(const std::string& path, const std::string& text, Unpack unpack);

    std::filesystem::path root;
    Log& log;
    Reader reader;
    std::shared_ptr<const AssetPack> pack;
    std::unordered_map<std::string, Parsed<ClipData>> clips;
    std::unordered_map<std::string, Parsed<SkeletonData>> skeletons;
    std::unordered_map<std::string, bool> reported;
    // Found (or not) once per name: the game asks again on every kill and power-up, on the frame's path.
    std::unordered_map<std::string, Sprite> sprites;
    std::unordered_map<std::string, SoundClip> sounds;
    std::unordered_map<std::string, std::shared_ptr<const void>> kept;
};

}  // namespace engine
