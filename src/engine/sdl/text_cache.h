// text_cache.h: texts laid out in their rects (lines broken at spaces, shrunk to fit when asked) and
// rendered through SDL2_ttf once, kept as textures while they are drawn, so an unchanged text is not
// laid out or rendered again each frame.
#pragma once

#include <SDL.h>

#include <map>
#include <string>
#include <tuple>

#include "engine/components.h"
#include "engine/sdl/sdl_handles.h"
#include "engine/sdl/text_read_ahead.h"
#include "engine/sdl/text_shaper.h"

namespace engine {
class Resources;
}

namespace engine::sdl {

class TextCache {
public:
    /// The font drawn when a text names none: a file under assets/fonts/.
    static constexpr const char* kDefaultFont = TextShaper::kDefaultFont;
    /// A text not drawn for this many frames is forgotten.
    static constexpr long kKeepFrames = 60;

    struct Rendered {
        TextureHandle texture;
        int width = 0;   // pixels
        int height = 0;  // pixels, of the whole line box
        /// The texture holds only rows `top` to `top + rows` of that box: the rows above and below
        /// the glyphs' ink (but for one clear row on each side, for the filter) are clear and left out.
        int top = 0;
        int rows = 0;
        long lastUsed = 0;
    };

    /// Textures are made for `renderer`; fonts are found through `resources`. Both outlive the cache.
    TextCache(SDL_Renderer& renderer, Resources& resources);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    using Layout = TextLayout;

    /// Lays `text` out in `font` at `pixelSize` for a box of `boxWidth` x `boxHeight` pixels: with
    /// `wrap`, lines break at spaces before they would pass the box's width (a word longer than the
    /// width keeps a line of its own); with `shrink`, the largest size down to a quarter of
    /// `pixelSize` at which it fits. Null when the font cannot be read. Valid until the next `EndFrame`.
    const Layout* Fit(const std::string& font, int pixelSize, const std::string& text, int boxWidth, int boxHeight,
                      bool wrap, bool shrink);

    /// `text` in `font` (a file under assets/fonts/, "" for the game's font, ".ttf" optional) at
    /// `pixelSize`, in white (the caller tints it with the text's colour and alpha, so a text and its
    /// shadow share one texture), lines aligned by `align`. Null for an empty text, or when the font
    /// cannot be read (one log line naming it). Owned by the cache, valid until the next `EndFrame`.
    const Rendered* Get(const std::string& font, int pixelSize, const std::string& text, Text::Align align);

    /// Takes over texts being shaped since before this cache existed; the first `Fit` or `Get` waits
    /// for them and uses those asked for again, the first frame's end forgets the rest.
    void ReadAhead(TextReadAhead reader) { ahead = std::move(reader); }

    /// Forgets the texts not asked for in the last `kKeepFrames` frames. Call once a frame.
    void EndFrame();

    /// Texts rendered since start: stays put while the same texts are drawn.
    long Renders() const { return renders; }
    std::size_t Size() const { return texts.size(); }

private:
    using TextKey = std::tuple<std::string, int, std::string, int>;
    using FitKey = std::tuple<std::string, int, std::string, int, int, int>;
    static TextKey KeyOf(const std::string& font, int pixelSize, const std::string& text, Text::Align align);
    static FitKey KeyOf(const std::string& font, int pixelSize, const std::string& text, int boxWidth, int boxHeight,
                        bool wrap, bool shrink);
    void TakeReadAhead();
    void LogProblems();

    SDL_Renderer& renderer;
    Resources& resources;
    TextShaper shaper;
    TextReadAhead ahead;
    std::map<TextKey, Rendered> texts;
    std::map<TextKey, SurfaceHandle> shapedAhead;  // rasterised by the read-ahead, not yet a texture
    std::map<FitKey, Layout> fits;
    long frame = 0;
    long renders = 0;
};

}  // namespace engine::sdl
