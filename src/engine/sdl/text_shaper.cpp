// text_shaper.cpp: font files opened once and set to each size, lines broken greedily at spaces, texts rendered
// blended into surfaces.
#include "engine/sdl/text_shaper.h"

#include <algorithm>

#include "engine/resources.h"
#include "engine/std_compat.h"

namespace engine::sdl {

TextShaper::~TextShaper() { fonts.clear(); }

TTF_Font* TextShaper::Font(const std::string& name, int pixelSize)
{
    if (const auto it = fonts.find(name); it != fonts.end()) {
        OpenFace& open = it->second;
        if (!open.face) return nullptr;  // logged once, whatever the sizes asked
        if (open.pixelSize != pixelSize) {
            // The same as a face opened at this size: SDL2_ttf sets FreeType's size, its metrics and
            // HarfBuzz's font again and drops the glyphs it kept.
            if (ttf->Api()->SetFontSize(open.face.get(), pixelSize) != 0) return nullptr;
            open.pixelSize = pixelSize;
        }
        return open.face.get();
    }
    if (!ttf) {
        ttf = std::make_unique<TtfLibrary>();
        if (!ttf->Api()) problems.push_back("Text off: " + ttf->Error());
    }
    const TtfApi* api = ttf->Api();
    OpenFace& open = fonts[name];
    if (!api) return nullptr;
    std::string file = name.empty() ? kDefaultFont : name;
    if (!file.ends_with(".ttf") && !file.ends_with(".otf")) file += ".ttf";
    const auto path = resources.Resolve("fonts/" + file);
    SDL_RWops* rw = path ? SDL_RWFromFile(path->string().c_str(), "rb") : nullptr;
    if (!rw) {
        problems.push_back("Font not found: fonts/" + file);
        return nullptr;
    }
    open.face = FontHandle(api->OpenFontRW(rw, 1, pixelSize), FontCloser{api->CloseFont});
    if (!open.face) problems.push_back("Font cannot be read: fonts/" + file + " (" + SDL_GetError() + ")");
    open.pixelSize = pixelSize;
    return open.face.get();
}

void TextShaper::Adopt(TextShaper& other)
{
    if (!ttf || !ttf->Api()) ttf = std::move(other.ttf);
    fonts.merge(other.fonts);  // a font this one has already keeps its own
    other.fonts.clear();
    compat::ranges::move(other.problems, std::back_inserter(problems));
    other.problems.clear();
}

SurfaceHandle TextShaper::Render(const std::string& font, int pixelSize, const std::string& lines, Text::Align align)
{
    TTF_Font* ttfFont = Font(font, pixelSize);
    if (!ttfFont) return nullptr;
    const TtfApi& api = *ttf->Api();
    api.SetFontWrappedAlign(ttfFont, align == Text::Align::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                     : align == Text::Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                   : TTF_WRAPPED_ALIGN_CENTER);
    // A wrap length of 0 breaks lines only at the text's own line breaks.
    return SurfaceHandle(api.RenderUTF8BlendedWrapped(ttfFont, lines.c_str(), {255, 255, 255, 255}, 0));
}

namespace {

int LineWidth(const TtfApi& api, TTF_Font& font, const std::string& line)
{
    int w = 0, h = 0;
    return line.empty() || api.SizeUTF8(&font, line.c_str(), &w, &h) != 0 ? 0 : w;
}

}  // namespace

TextLayout TextShaper::Measure(TTF_Font& font, const std::string& text, int boxWidth, bool wrap) const
{
    const TtfApi& api = *ttf->Api();  // a font is open, so the library is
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
            if (line.empty() || LineWidth(api, font, longer) <= boxWidth) {
                line = longer;
            } else {
                lines.push_back(std::move(line));
                line = word;
            }
        }
        lines.push_back(std::move(line));
    }
    TextLayout layout;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        layout.width = std::max(layout.width, LineWidth(api, font, lines[i]));
        if (i > 0) layout.lines += '\n';
        layout.lines += lines[i];
    }
    const int count = static_cast<int>(lines.size());
    layout.height = api.FontHeight(&font) + (count - 1) * api.FontLineSkip(&font);
    return layout;
}

std::optional<TextLayout> TextShaper::Fit(const std::string& font, int pixelSize, const std::string& text, int boxWidth,
                                          int boxHeight, bool wrap, bool shrink)
{
    const auto at = [&](int size) -> std::optional<TextLayout> {
        TTF_Font* ttfFont = Font(font, size);
        if (!ttfFont) return std::nullopt;
        TextLayout layout = Measure(*ttfFont, text, boxWidth, wrap);
        layout.pixelSize = size;
        layout.fits = layout.width <= boxWidth && layout.height <= boxHeight;
        return layout;
    };
    std::optional<TextLayout> best = at(pixelSize);
    if (!best || !shrink || best->fits) return best;
    // The largest size that fits, found by halving the range; the smallest when none does.
    int low = std::max(1, pixelSize / 4), high = pixelSize - 1;
    std::optional<TextLayout> found;
    while (low <= high) {
        const int mid = (low + high) / 2;
        std::optional<TextLayout> tried = at(mid);
        if (!tried) return std::nullopt;
        if (tried->fits) {
            found = std::move(tried);
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    return found ? std::move(found) : at(std::max(1, pixelSize / 4));
}

}  // namespace engine::sdl
