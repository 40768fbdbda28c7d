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

namespace engine {
class Resources;
}

namespace engine::sdl {

class TextCache {
public:
    /// The font drawn when a text names none: a file under assets/fonts/.
    static constexpr const char* kDefaultFont = "DejaVuSans-Bold.ttf";
    /// A text not drawn for this many frames is forgotten.
    static constexpr long kKeepFrames = 60;

    struct Rendered {
        TextureHandle texture;
        int width = 0;   // pixels
        int height = 0;  // pixels
        long lastUsed = 0;
    };

    /// Textures are made for `renderer`; fonts are found through `resources`. Both outlive the cache.
    TextCache(SDL_Renderer& renderer, Resources& resources);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    /// How a text sits in a box: its lines and the pixel size they are drawn at.
    struct Layout {
        int pixelSize = 0;
        /// The text with a line break wherever a line ends.
        std::string lines;
        int width = 0;   // pixels: the widest line
        int height = 0;  // pixels: every line
        /// Whether the lines fit the box both ways.
        bool fits = true;
        long lastUsed = 0;
    };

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

    /// Forgets the texts not asked for in the last `kKeepFrames` frames. Call once a frame.
    void EndFrame();

    /// Texts rendered since start: stays put while the same texts are drawn.
    long Renders() const { return renders; }
    std::size_t Size() const { return texts.size(); }

private:
    TTF_Font* Font(const std::string& font, int pixelSize);
    /// `text`'s lines at one size, measured.
    Layout Measure(TTF_Font& font, const std::string& text, int boxWidth, bool wrap) const;

    SDL_Renderer& renderer;
    Resources& resources;
    TtfLibrary ttf;
    using FontKey = std::tuple<std::string, int>;
    std::map<FontKey, FontHandle> fonts;  // a font that cannot be read keeps a null entry
    using TextKey = std::tuple<std::string, int, std::string, int>;
    std::map<TextKey, Rendered> texts;
    using FitKey = std::tuple<std::string, int, std::string, int, int, int>;
    std::map<FitKey, Layout> fits;
    long frame = 0;
    long renders = 0;
};

}  // namespace engine::sdl
