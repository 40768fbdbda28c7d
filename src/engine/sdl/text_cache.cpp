// text_cache.cpp: texts laid out and rendered by the shaper (or the read-ahead) once, kept as
// textures, unused ones evicted.
#include "engine/sdl/text_cache.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "engine/resources.h"

namespace engine::sdl {

namespace {

// The rows of a rendered text (32 bits a pixel, alpha in `Amask`) from a clear row above its first
// inked one to a clear row below its last: a line box is as tall as the font's ascent and descent, and
// most texts leave much of it clear (capitals the descent, a single line the line gap). The whole
// surface for any other format; none when no pixel is inked.
std::pair<int, int> InkedRows(const SDL_Surface& surface)
{
    const SDL_PixelFormat& format = *surface.format;
    if (format.BytesPerPixel != 4 || format.Amask == 0 || SDL_MUSTLOCK(&surface)) return {0, surface.h};
    const auto inked = [&](int y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface.pixels) +
                                                          static_cast<std::ptrdiff_t>(y) * surface.pitch);
        return std::any_of(row, row + surface.w, [&](Uint32 pixel) { return (pixel & format.Amask) != 0; });
    };
    int first = 0, last = surface.h - 1;
    while (first < surface.h && !inked(first)) ++first;
    if (first == surface.h) return {0, 0};
    while (!inked(last)) --last;
    first = std::max(first - 1, 0);
    last = std::min(last + 1, surface.h - 1);
    return {first, last - first + 1};
}

}  // namespace

TextCache::TextCache(SDL_Renderer& renderer, Resources& resources)
    : renderer(renderer), resources(resources), shaper(resources)
{
}

// Textures go before the fonts and the library close.
TextCache::~TextCache()
{
    ahead.Take();  // the worker ends before the fonts it opened
    texts.clear();
    shapedAhead.clear();
}

TextCache::TextKey TextCache::KeyOf(const std::string& font, int pixelSize, const std::string& text, Text::Align align)
{
    return {font, pixelSize, text, static_cast<int>(align)};
}

TextCache::FitKey TextCache::KeyOf(const std::string& font, int pixelSize, const std::string& text, int boxWidth,
                                   int boxHeight, bool wrap, bool shrink)
{
    return {font, pixelSize, text, boxWidth, boxHeight, (wrap ? 1 : 0) | (shrink ? 2 : 0)};
}

void TextCache::LogProblems()
{
    for (const std::string& line : shaper.TakeProblems()) resources.GetLog().Line(line);
}

void TextCache::TakeReadAhead()
{
    if (!ahead.Pending()) return;
    TextReadAhead::Batch batch = ahead.Take();
    if (batch.shaper) shaper.Adopt(*batch.shaper);
    LogProblems();
    for (TextReadAhead::Shaped& shaped : batch.texts) {
        if (!shaped.layout) continue;  // its font's line is logged; asked again, it answers null at once
        const TextRequest& r = shaped.request;
        shaped.layout->lastUsed = frame;
        fits.insert_or_assign(KeyOf(r.font, r.pixelSize, r.text, r.boxWidth, r.boxHeight, r.wrap, r.shrink),
                              *shaped.layout);
        if (shaped.surface)
            shapedAhead.insert_or_assign(KeyOf(r.font, shaped.layout->pixelSize, shaped.layout->lines, r.align),
                                         std::move(shaped.surface));
    }
}

const TextCache::Rendered* TextCache::Get(const std::string& font, int pixelSize, const std::string& text,
                                          Text::Align align)
{
    if (text.empty() || pixelSize < 1) return nullptr;
    TakeReadAhead();
    TextKey key = KeyOf(font, pixelSize, text, align);
    if (const auto it = texts.find(key); it != texts.end()) {
        it->second.lastUsed = frame;
        return &it->second;
    }
    SurfaceHandle surface;
    if (const auto it = shapedAhead.find(key); it != shapedAhead.end()) {
        surface = std::move(it->second);
        shapedAhead.erase(it);
    } else {
        surface = shaper.Render(font, pixelSize, text, align);
        LogProblems();
    }
    ++renders;
    if (!surface) return nullptr;
    Rendered rendered;
    const auto [top, rows] = InkedRows(*surface);
    if (top == 0 && rows == surface->h) {
        rendered.texture.reset(SDL_CreateTextureFromSurface(&renderer, surface.get()));
    } else {  // 32-bit pixels with alpha, as every renderer takes them
        rendered.texture.reset(SDL_CreateTexture(&renderer, surface->format->format, SDL_TEXTUREACCESS_STATIC,
                                                 surface->w, std::max(rows, 1)));
        const auto* first =
            static_cast<const Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(top) * surface->pitch;
        if (rendered.texture && SDL_UpdateTexture(rendered.texture.get(), nullptr, first, surface->pitch) != 0)
            rendered.texture.reset();
    }
    if (!rendered.texture) return nullptr;
    SDL_SetTextureBlendMode(rendered.texture.get(), SDL_BLENDMODE_BLEND);
    rendered.width = surface->w;
    rendered.height = surface->h;
    rendered.top = top;
    rendered.rows = rows;
    rendered.lastUsed = frame;
    return &texts.emplace(std::move(key), std::move(rendered)).first->second;
}

const TextCache::Layout* TextCache::Fit(const std::string& font, int pixelSize, const std::string& text, int boxWidth,
                                        int boxHeight, bool wrap, bool shrink)
{
    if (text.empty() || pixelSize < 1) return nullptr;
    TakeReadAhead();
    FitKey key = KeyOf(font, pixelSize, text, boxWidth, boxHeight, wrap, shrink);
    if (const auto it = fits.find(key); it != fits.end()) {
        it->second.lastUsed = frame;
        return &it->second;
    }
    std::optional<Layout> layout = shaper.Fit(font, pixelSize, text, boxWidth, boxHeight, wrap, shrink);
    LogProblems();
    if (!layout) return nullptr;
    layout->lastUsed = frame;
    return &fits.emplace(std::move(key), std::move(*layout)).first->second;
}

void TextCache::EndFrame()
{
    ++frame;
    shapedAhead.clear();  // shaped for a first frame that drew otherwise (another size of window)
    std::erase_if(fits, [&](const auto& entry) { return frame - entry.second.lastUsed > kKeepFrames; });
    std::erase_if(texts, [&](const auto& entry) { return frame - entry.second.lastUsed > kKeepFrames; });
}

}  // namespace engine::sdl
