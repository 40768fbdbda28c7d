// text_cache.cpp: texts laid out and rendered by the shaper (or the read-ahead) once, kept as
// textures, unused ones evicted.
#include "engine/sdl/text_cache.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/log.h"
#include "engine/resources.h"

namespace engine::sdl {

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
            shapedAhead.insert_or_assign(
                KeyOf(r.font, shaped.layout->pixelSize, shaped.layout->lines, r.align),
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
    rendered.texture.reset(SDL_CreateTextureFromSurface(&renderer, surface.get()));
    if (!rendered.texture) return nullptr;
    SDL_SetTextureBlendMode(rendered.texture.get(), SDL_BLENDMODE_BLEND);
    rendered.width = surface->w;
    rendered.height = surface->h;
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
