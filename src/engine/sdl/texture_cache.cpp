// texture_cache.cpp: pictures read ahead or on first use, kept as textures.
#include "engine/sdl/texture_cache.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <set>

#include "engine/log.h"
#include "engine/sdl/free_memory.h"

namespace engine::sdl {

namespace {

// The file's pixels `shown` covers, one more on each side for the filter's neighbours, within the file.
SDL_Rect PixelsOf(const TextureCache::ShownPart& shown, int width, int height)
{
    const auto edge = [](float fraction, int side, float outward) {
        const float pixel = (outward < 0 ? std::floor(fraction * static_cast<float>(side))
                                         : std::ceil(fraction * static_cast<float>(side))) +
                            outward;
        return std::isfinite(pixel) ? static_cast<int>(std::clamp(pixel, 0.0f, static_cast<float>(side))) : 0;
    };
    const int left = edge(shown.left, width, -1), right = edge(shown.right, width, 1);
    const int top = edge(shown.top, height, -1), bottom = edge(shown.bottom, height, 1);
    return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

bool Contains(const SDL_Rect& outer, const SDL_Rect& inner)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// Moves the rows of `part` of a 32-bit surface to the start of its pixels, one after another, and
// returns them: SDL's OpenGL ES renderers upload only rows without gaps, and would copy a cropped
// part into a buffer of its own (8 MiB and 10-25 ms for the backdrop) where this moves it in place. Each
// row moves towards the start, never over a row still to move. The surface is no picture after it.
const Uint8* PackRows(SDL_Surface& surface, const SDL_Rect& part)
{
    auto* pixels = static_cast<Uint8*>(surface.pixels);
    const std::size_t row = static_cast<std::size_t>(part.w) * 4;
    for (int y = 0; y < part.h; ++y)
        std::memmove(
            pixels + static_cast<std::size_t>(y) * row,
            pixels + static_cast<std::ptrdiff_t>(part.y + y) * surface.pitch + static_cast<std::ptrdiff_t>(part.x) * 4,
            row);
    return pixels;
}

}  // namespace

void TextureCache::ReadAhead(const std::vector<PictureRequest>& pictures)
{
    std::set<std::string> needed;
    for (const PictureRequest& picture : pictures) needed.insert(picture.file);
    std::erase_if(entries, [&needed](const auto& entry) { return !needed.contains(entry.first); });
    std::erase_if(decoded, [&needed](const auto& picture) { return !needed.contains(picture.first); });
    std::vector<PictureRequest> missing;
    for (const PictureRequest& picture : pictures)
        if (!entries.contains(picture.file) && !decoded.contains(picture.file))
            missing.push_back(shrink ? picture : PictureRequest{picture.file});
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
        if (!entries.contains(name)) Make(name, std::move(picture), nullptr);
    decoded.clear();
    if (!decodeMemoryFreed) return;
    decodeMemoryFreed = false;
    ReleaseFreedMemory();
}

TextureCache::Entry& TextureCache::Make(const std::string& file, Picture picture, const ShownPart* shown)
{
    Entry& entry = entries[file];
    if (!picture.surface) {
        log.Line("Image cannot be read: " + file + " (" + picture.error + ")");
        return entry;
    }
    // The surface's bytes are the texture's: uploaded as they are, converted by nobody; a cropped
    // part is the same rows from its first pixel on.
    SDL_Surface& surface = *picture.surface;
    const bool shrunk = picture.Shrunk();
    SDL_Rect part{0, 0, surface.w, surface.h};
    if (crop && shown && !shrunk) {
        const SDL_Rect shownPixels = PixelsOf(*shown, surface.w, surface.h);
        // Worth it only when much of the picture is out of sight.
        if (shownPixels.w > 0 && shownPixels.h > 0 &&
            4LL * shownPixels.w * shownPixels.h <= 3LL * surface.w * surface.h)
            part = shownPixels;
    }
    const Uint8* first = static_cast<const Uint8*>(surface.pixels) +
                         static_cast<std::ptrdiff_t>(part.y) * surface.pitch + static_cast<std::ptrdiff_t>(part.x) * 4;
    int pitch = surface.pitch;
    if (part.w * 4 < surface.pitch) {  // a cropped part: its rows one after another
        first = PackRows(surface, part);
        pitch = part.w * 4;
    }
    const Uint32 format = picture.opaque && !oneFormat ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
    entry.texture.reset(SDL_CreateTexture(&renderer, format, SDL_TEXTUREACCESS_STATIC, part.w, part.h));
    if (entry.texture && SDL_UpdateTexture(entry.texture.get(), nullptr, first, pitch) != 0) entry.texture.reset();
    if (!entry.texture) {
        log.Line("Image cannot be made a texture: " + file + " (" + SDL_GetError() + ")");
        return entry;
    }
    entry.width = picture.fileWidth;
    entry.height = picture.fileHeight;
    entry.opaque = picture.opaque;
    entry.texelsWide = part.w;
    entry.texelsHigh = part.h;
    entry.part = shrunk ? SDL_Rect{0, 0, entry.width, entry.height} : part;
    SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
    return entry;
}

const TextureCache::Entry* TextureCache::Get(const std::string& file, const ShownPart* shown)
{
    TakeReadAhead();
    auto it = entries.find(file);
    if (it != entries.end()) {
        const Entry& kept = it->second;
        if (!kept.texture) return nullptr;
        if (kept.Whole() || (shown && Contains(kept.part, PixelsOf(*shown, kept.width, kept.height)))) return &kept;
        // More of a cropped picture shows (the window grew, the picture moved): read it again, whole
        // this time, so it is read at most twice.
        entries.erase(it);
        const Entry& whole = Make(file, ReadPicture(file), nullptr);
        return whole.texture ? &whole : nullptr;
    }
    const auto ready = decoded.find(file);
    Picture picture;
    if (ready != decoded.end()) {
        picture = std::move(ready->second);
        decoded.erase(ready);
    } else {
        picture = ReadPicture(file);
    }
    const Entry& entry = Make(file, std::move(picture), shown);
    return entry.texture ? &entry : nullptr;
}

const TextureCache::Entry* TextureCache::GetDrawn(const std::string& file, float width, float height)
{
    const Entry* entry = Get(file);
    // A pixel of slack for the rounding of the size read ahead.
    if (!entry || !entry->Shrunk() ||
        (width <= static_cast<float>(entry->texelsWide) + 1 && height <= static_cast<float>(entry->texelsHigh) + 1))
        return entry;
    entries.erase(file);
    const Entry& whole = Make(file, ReadPicture(file), nullptr);
    return whole.texture ? &whole : nullptr;
}

}  // namespace engine::sdl
