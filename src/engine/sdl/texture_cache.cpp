// texture_cache.cpp: loads a picture, notes whether it is opaque and keeps it as a texture.
#include "engine/sdl/texture_cache.h"

#include <SDL_image.h>

#include "engine/log.h"

namespace engine::sdl {

namespace {

bool IsOpaque(SDL_Surface& surface)
{
    if (!SDL_ISPIXELFORMAT_ALPHA(surface.format->format) && SDL_HasColorKey(&surface) == SDL_FALSE) return true;
    SurfaceHandle argb(SDL_ConvertSurfaceFormat(&surface, SDL_PIXELFORMAT_ARGB8888, 0));
    if (!argb || SDL_LockSurface(argb.get()) != 0) return false;
    bool opaque = true;
    for (int y = 0; y < argb->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x)
            if ((row[x] >> 24) != 0xFF) {
                opaque = false;
                break;
            }
    }
    SDL_UnlockSurface(argb.get());
    return opaque;
}

}  // namespace

const TextureCache::Entry* TextureCache::Get(const std::string& file)
{
    if (const auto it = entries.find(file); it != entries.end()) return it->second.texture ? &it->second : nullptr;
    Entry& entry = entries[file];
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    SurfaceHandle surface(rw ? IMG_Load_RW(rw, 1) : nullptr);
    if (!surface) {
        log.Line("Image cannot be read: " + file + " (" + SDL_GetError() + ")");
        return nullptr;
    }
    entry.texture.reset(SDL_CreateTextureFromSurface(&renderer, surface.get()));
    if (!entry.texture) {
        log.Line("Image cannot be made a texture: " + file + " (" + SDL_GetError() + ")");
        return nullptr;
    }
    entry.width = surface->w;
    entry.height = surface->h;
    entry.opaque = IsOpaque(*surface);
    SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
    return &entry;
}

}  // namespace engine::sdl
