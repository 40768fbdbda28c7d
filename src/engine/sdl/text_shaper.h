// text_shaper.h: one face per font file, set to each pixel size asked; texts laid out in boxes and
// rasterised into surfaces by SDL2_ttf (opened with the first font). It needs no renderer, so a worker
// thread may shape a screen's first texts while the window opens; the text cache keeps them as textures.
#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/components.h"
#include "engine/sdl/sdl_handles.h"
#include "engine/sdl/ttf_library.h"

namespace engine {
class Resources;
}

namespace engine::sdl {

/// How a text sits in a box: its lines and the pixel size they are drawn at.
struct TextLayout {
    int pixelSize = 0;
    /// The text with a line break wherever a line ends.
    std::string lines;
    int width = 0;   // pixels: the widest line
    int height = 0;  // pixels: every line
    /// Whether the lines fit the box both ways.
    bool fits = true;
    long lastUsed = 0;
};

class TextShaper {
public:
    /// The font drawn when a text names none: a file under assets/fonts/.
    static constexpr const char* kDefaultFont = "DejaVuSans-Bold.ttf";

    /// Font files are found through `resources`' paths only (safe on any thread); it outlives this.
    explicit TextShaper(const Resources& resources) : resources(resources) {}
    /// The same, with SDL2_ttf already opened (null: opened with the first font).
    TextShaper(const Resources& resources, std::unique_ptr<TtfLibrary> library)
        : resources(resources), ttf(std::move(library))
    {
    }
    /// Fonts close before the library does.
    ~TextShaper();
    TextShaper(const TextShaper&) = delete;
    TextShaper& operator=(const TextShaper&) = delete;

    /// Lays `text` out in `font` at `pixelSize` for a box of `boxWidth` x `boxHeight` pixels (see
    /// `TextCache::Fit`). Nothing when the font cannot be read.
    std::optional<TextLayout> Fit(const std::string& font, int pixelSize, const std::string& text, int boxWidth,
                                  int boxHeight, bool wrap, bool shrink);
    /// `lines` in `font` at `pixelSize`, in white (drawn tinted with the text's colour, so a text and its
    /// shadow share one texture), aligned by `align`; null when the font cannot be read or SDL2_ttf fails.
    SurfaceHandle Render(const std::string& font, int pixelSize, const std::string& lines, Text::Align align);
    /// The log lines of fonts that could not be found or read (each font once), taken by the caller.
    std::vector<std::string> TakeProblems() { return std::exchange(problems, {}); }
    /// Takes over the library and the fonts `other` opened that this one has not.
    void Adopt(TextShaper& other);

private:
    TTF_Font* Font(const std::string& font, int pixelSize);
    /// `text`'s lines at one size, measured.
    TextLayout Measure(TTF_Font& font, const std::string& text, int boxWidth, bool wrap) const;

    /// A font file's one face (each face keeps its glyphs and FreeType's tables, so one a size cost
    /// about 0.9 MiB at the menu) and the pixel size it is set to now.
    struct OpenFace {
        FontHandle face;  // null: the file cannot be found or read
        int pixelSize = 0;
    };

    const Resources& resources;
    std::unique_ptr<TtfLibrary> ttf;        // started at the first font asked for, on the thread that asks
    std::map<std::string, OpenFace> fonts;  // by the name asked for
    std::vector<std::string> problems;
};

}  // namespace engine::sdl
