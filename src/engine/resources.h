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

    /// Parsed "clips/<name>.json", cached; null (and one log line) when missing or malformed.
    std::shared_ptr<const ClipData> Clip(const std::string& name);
    /// Parsed "skeletons/<name>.json", cached; null (and one log line) when missing or malformed.
    std::shared_ptr<const SkeletonData> Skeleton(const std::string& name);

    Log& GetLog() const { return log; }

private:
    bool Exists(const std::filesystem::path& file) const;
    void ReportOnce(const std::string& message);

    std::filesystem::path root;
    Log& log;
    Reader reader;
    std::unordered_map<std::string, std::shared_ptr<const ClipData>> clips;
    std::unordered_map<std::string, std::shared_ptr<const SkeletonData>> skeletons;
    std::unordered_map<std::string, bool> reported;
};

}  // namespace engine
