// text_cache.cpp: font files opened per pixel size, lines broken greedily at spaces, texts rendered
// blended, unused ones evicted.
#include "engine/sdl/text_cache.h"

#include <algorithm>
#include <optional>
#include <vector>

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
                                          Text::Align align)
{
    if (text.empty() || pixelSize < 1) return nullptr;
    TextKey key{font, pixelSize, text, static_cast<int>(align)};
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
    SurfaceHandle surface(TTF_RenderUTF8_Blended_Wrapped(ttfFont, text.c_str(), {255, 255, 255, 255}, 0));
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

namespace {

int LineWidth(TTF_Font& font, const std::string& line)
{
    int w = 0, h = 0;
    return line.empty() || TTF_SizeUTF8(&font, line.c_str(), &w, &h) != 0 ? 0 : w;
}

}  // namespace

TextCache::Layout TextCache::Measure(TTF_Font& font, const std::string& text, int boxWidth, bool wrap) const
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {  // each paragraph of the text's own line breaks
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string paragraph = text.substr(start, end - start);
        start = end + 1;
        if (!wrap) {
            lines.push_back(paragraph);
            continue;
        }
        std::string line;
        std::size_t at = 0;
        while (at <= paragraph.size()) {
            const std::size_t space = std::min(paragraph.find(' ', at), paragraph.size());
            const std::string word = paragraph.substr(at, space - at);
            at = space + 1;
            const std::string longer = line.empty() ? word : line + ' ' + word;
            if (line.empty() || LineWidth(font, longer) <= boxWidth) {
                line = longer;
            } else {
                lines.push_back(std::move(line));
                line = word;
            }
        }
        lines.push_back(std::move(line));
    }
    Layout layout;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        layout.width = std::max(layout.width, LineWidth(font, lines[i]));
        if (i > 0) layout.lines += '\n';
        layout.lines += lines[i];
    }
    const int count = static_cast<int>(lines.size());
    layout.height = TTF_FontHeight(&font) + (count - 1) * TTF_FontLineSkip(&font);
    return layout;
}

const TextCache::Layout* TextCache::Fit(const std::string& font, int pixelSize, const std::string& text, int boxWidth,
                                        int boxHeight, bool wrap, bool shrink)
{
    if (text.empty() || pixelSize < 1) return nullptr;
    FitKey key{font, pixelSize, text, boxWidth, boxHeight, (wrap ? 1 : 0) | (shrink ? 2 : 0)};
    if (const auto it = fits.find(key); it != fits.end()) {
        it->second.lastUsed = frame;
        return &it->second;
    }
    const auto at = [&](int size) -> std::optional<Layout> {
        TTF_Font* ttfFont = Font(font, size);
        if (!ttfFont) return std::nullopt;
        Layout layout = Measure(*ttfFont, text, boxWidth, wrap);
        layout.pixelSize = size;
        layout.fits = layout.width <= boxWidth && layout.height <= boxHeight;
        return layout;
    };
    std::optional<Layout> best = at(pixelSize);
    if (!best) return nullptr;
    if (shrink && !best->fits) {
        // The largest size that fits, found by halving the range; the smallest when none does.
        int low = std::max(1, pixelSize / 4), high = pixelSize - 1;
        std::optional<Layout> found;
        while (low <= high) {
            const int mid = (low + high) / 2;
            std::optional<Layout> tried = at(mid);
            if (!tried) return nullptr;
            if (tried->fits) {
                found = std::move(tried);
                low = mid + 1;
            } else {
                high = mid - 1;
            }
        }
        best = found ? std::move(found) : at(std::max(1, pixelSize / 4));
        if (!best) return nullptr;
    }
    best->lastUsed = frame;
    return &fits.emplace(std::move(key), std::move(*best)).first->second;
}

void TextCache::EndFrame()
{
    ++frame;
    std::erase_if(fits, [&](const auto& entry) { return frame - entry.second.lastUsed > kKeepFrames; });
    std::erase_if(texts, [&](const auto& entry) { return frame - entry.second.lastUsed > kKeepFrames; });
}

}  // namespace engine::sdl
