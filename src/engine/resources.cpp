// resources.cpp: path checks, file reads and the caches of parsed clip and skeleton data.
#include "engine/resources.h"

#include <fstream>
#include <sstream>

#include "engine/clip.h"
#include "engine/log.h"
#include "engine/skeleton_data.h"

namespace engine {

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
    const std::filesystem::path relative = std::filesystem::path(text).lexically_normal();
    if (relative.empty() || relative.is_absolute() || text.starts_with('/')) return std::nullopt;
    for (const auto& part : relative)
        if (part == "..") return std::nullopt;
    return root / relative;
}

bool Resources::Exists(const std::filesystem::path& file) const
{
    if (reader) return reader(file).has_value();
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec);
}

std::optional<std::string> Resources::ReadText(std::string_view path) const
{
    const auto file = Resolve(path);
    if (!file) return std::nullopt;
    if (reader) return reader(*file);
    std::ifstream in(*file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Resources::ReportOnce(const std::string& message)
{
    if (reported.emplace(message, true).second) log.Line(message);
}

Sprite Resources::LoadImage(std::string_view name)
{
    const auto file = Resolve("images/" + std::string(name) + ".png");
    if (!file || !Exists(*file)) {
        ReportOnce("Image not found: " + std::string(name));
        return {{}, std::string(name)};
    }
    return {file->string(), std::string(name)};
}

SoundClip Resources::LoadSound(std::string_view name)
{
    for (const char* extension : {".wav", ".ogg"}) {
        const auto file = Resolve("sounds/" + std::string(name) + extension);
        if (file && Exists(*file)) return {file->string(), std::string(name)};
    }
    ReportOnce("Sound not found: " + std::string(name));
    return {};
}

std::shared_ptr<const ClipData> Resources::Clip(const std::string& name)
{
    if (const auto it = clips.find(name); it != clips.end()) return it->second;
    std::shared_ptr<const ClipData> clip;
    const std::string path = "clips/" + name + ".json";
    if (const auto text = ReadText(path)) {
        std::string error;
        clip = ParseClip(*text, error);
        if (!clip) ReportOnce("Clip " + path + " cannot be read: " + error);
    } else {
        ReportOnce("Clip not found: " + path);
    }
    clips.emplace(name, clip);
    return clip;
}

std::shared_ptr<const SkeletonData> Resources::Skeleton(const std::string& name)
{
    if (const auto it = skeletons.find(name); it != skeletons.end()) return it->second;
    std::shared_ptr<const SkeletonData> data;
    const std::string path = "skeletons/" + name + ".json";
    if (const auto text = ReadText(path)) {
        std::string error;
        data = ParseSkeleton(*text, error);
        if (!data) ReportOnce("Skeleton " + path + " cannot be read: " + error);
    } else {
        ReportOnce("Skeleton not found: " + path);
    }
    skeletons.emplace(name, data);
    return data;
}

}  // namespace engine
