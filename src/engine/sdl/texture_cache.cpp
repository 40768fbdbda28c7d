// texture_cache.cpp: pictures read ahead or on first use, kept as textures.
#include "engine/sdl/texture_cache.h"

#include <set>

#include "engine/log.h"
#include "engine/sdl/free_memory.h"

namespace engine::sdl {

void TextureCache::ReadAhead(const std::vector<std::string>& files)
{
    const std::set<std::string> needed(files.begin(), files.end());
    std::erase_if(entries, [&needed](const auto& entry) { return !needed.contains(entry.first); });
    std::erase_if(decoded, [&needed](const auto& picture) { return !needed.contains(picture.first); });
    std::vector<std::string> missing;
    for (const std::string& file : needed)
        if (!entries.contains(file) && !decoded.contains(file)) missing.push_back(file);
    ahead.Start(missing);
}

void TextureCache::TakeReadAhead()
{
    if (!ahead.Pending()) return;
    for (auto& [name, picture] : ahead.TakeAll())
        if (!entries.contains(name)) decoded.insert_or_assign(name, std::move(picture));
    decodeMemoryFreed = true;  // by the workers' frees, or soon by textures made of their pictures
}

void TextureCache::UploadReadAhead()
{
    if (ahead.Pending() && !ahead.Ready()) return;  // the next frame's call takes them
    TakeReadAhead();
    for (auto& [name, picture] : decoded)
        if (!entries.contains(name)) Make(name, std::move(picture));
    decoded.clear();
    if (!decodeMemoryFreed) return;
    decodeMemoryFreed = false;
    ReleaseFreedMemory();
}

TextureCache::Entry& TextureCache::Make(const std::string& file, Picture picture)
{
    Entry& entry = entries[file];
    if (!picture.surface) {
        log.Line("Image cannot be read: " + file + " (" + picture.error + ")");
        return entry;
    }
    // The surface's bytes are the texture's: uploaded as they are, converted by nobody.
    SDL_Surface& surface = *picture.surface;
    const Uint32 format = picture.opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
    entry.texture.reset(SDL_CreateTexture(&renderer, format, SDL_TEXTUREACCESS_STATIC, surface.w, surface.h));
    if (entry.texture && SDL_UpdateTexture(entry.texture.get(), nullptr, surface.pixels, surface.pitch) != 0)
        entry.texture.reset();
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
    TakeReadAhead();
    auto it = entries.find(file);
    if (it != entries.end()) return it->second.texture ? &it->second : nullptr;
    const auto ready = decoded.find(file);
    Picture picture;
    if (ready != decoded.end()) {
        picture = std::move(ready->second);
        decoded.erase(ready);
    } else {
        picture = ReadPicture(file);
    }
    const Entry& entry = Make(file, std::move(picture));
    return entry.texture ? &entry : nullptr;
}

}  // namespace engine::sdl
