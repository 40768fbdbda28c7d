// text_cache.cpp: font files opened per pixel size, texts rendered blended, unused ones evicted.
#include "engine/sdl/text_cache.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/resources.h"

namespace engine::sdl {

TextCache::TextCache(SDL_Renderer& renderer, Resources& resources) : renderer(renderer), resources(resources)
{
    if (!ttf.Ok()) resources.GetLog().Line(std::string("Text off: SDL_ttf cannot start (") + TTF_GetError() + ")");
}

// Textures and fonts go before the library closes.
TextCache::~TextCache()
{
    texts.clear();
    fonts.clear();
}

TTF_Font* TextCache::Font(const std::string& name, int pixelSize)
{
    const FontKey key{name, pixelSize};
    if (const auto it = fonts.find(key); it != fonts.end()) return it->second.get();
    std::string file = name.empty() ? kDefaultFont : name;
    if (!file.ends_with(".ttf") && !file.ends_with(".otf")) file += ".ttf";
    const bool reportedBefore = std::any_of(fonts.begin(), fonts.end(),
                                            [&](const auto& f) { return std::get<0>(f.first) == name && !f.second; });
    FontHandle& font = fonts[key];
    if (reportedBefore || !ttf.Ok()) return nullptr;  // one log line per font, whatever the sizes asked
    const auto path = resources.Resolve("fonts/" + file);
    SDL_RWops* rw = path ? SDL_RWFromFile(path->string().c_str(), "rb") : nullptr;
    if (!rw) {
        resources.GetLog().Line("Font not found: fonts/" + file);
        return nullptr;
    }
    font.reset(TTF_OpenFontRW(rw, 1, pixelSize));
    if (!font) resources.GetLog().Line("Font cannot be read: fonts/" + file + " (" + TTF_GetError() + ")");
    return font.get();
}

const TextCache::Rendered* TextCache::Get(const std::string& font, int pixelSize, const std::string& text,
                                          SDL_Color color, Text::Align align)
{
    if (text.empty() || pixelSize < 1) return nullptr;
    const std::uint32_t rgb = (std::uint32_t{color.r} << 16) | (std::uint32_t{color.g} << 8) | color.b;
    TextKey key{font, pixelSize, text, rgb, static_cast<int>(align)};
    if (const auto it = texts.find(key); it != texts.end()) {
        it->second.lastUsed = frame;
        return &it->second;
    }
    TTF_Font* ttfFont = Font(font, pixelSize);
    if (!ttfFont) return nullptr;
    TTF_SetFontWrappedAlign(ttfFont, align == Text::Align::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                     : align == Text::Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                   : TTF_WRAPPED_ALIGN_CENTER);
    // A wrap length of 0 breaks lines only at the text's own line breaks.
    SurfaceHandle surface(TTF_RenderUTF8_Blended_Wrapped(ttfFont, text.c_str(), {color.r, color.g, color.b, 255}, 0));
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

void TextCache::EndFrame()
{
    ++frame;
    std::erase_if(texts, [&](const auto& entry) { return frame - entry.second.lastUsed > kKeepFrames; });
}

}  // namespace engine::sdl
