// texture_cache.cpp: pictures read ahead or on first use, kept as textures.
#include "engine/sdl/texture_cache.h"

#include <set>

#include "engine/log.h"

namespace engine::sdl {

void TextureCache::ReadAhead(const std::vector<std::string>& files)
{
    const std::set<std::string> needed(files.begin(), files.end());
    std::erase_if(entries, [&needed](const auto& entry) { return !needed.contains(entry.first); });
    std::vector<std::string> missing;
    for (const std::string& file : needed)
        if (!entries.contains(file)) missing.push_back(file);
    ahead.Start(missing);
}

TextureCache::Entry& TextureCache::Make(const std::string& file, Picture picture)
{
    Entry& entry = entries[file];
    if (!picture.surface) {
        log.Line("Image cannot be read: " + file + " (" + picture.error + ")");
        return entry;
    }
    entry.texture.reset(SDL_CreateTextureFromSurface(&renderer, picture.surface.get()));
    if (!entry.texture) {
        log.Line("Image cannot be made a texture: " + file + " (" + SDL_GetError() + ")");
        return entry;
    }
    entry.width = picture.surface->w;
    entry.height = picture.surface->h;
    entry.opaque = picture.opaque;
    SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
    return entry;
}

const TextureCache::Entry* TextureCache::Get(const std::string& file)
{
    if (ahead.Pending())
        for (auto& [name, picture] : ahead.TakeAll())
            if (!entries.contains(name)) Make(name, std::move(picture));
    auto it = entries.find(file);
    const Entry& entry = it != entries.end() ? it->second : Make(file, ReadPicture(file));
    return entry.texture ? &entry : nullptr;
}

}  // namespace engine::sdl
