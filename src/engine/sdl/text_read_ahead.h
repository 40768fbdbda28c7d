// text_read_ahead.h: a screen's first texts laid out and rasterised on a worker thread while the window
// and its renderer are made, so the first frame only uploads them.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/components.h"
#include "engine/sdl/sdl_handles.h"
#include "engine/sdl/sdl_task.h"
#include "engine/sdl/text_shaper.h"

namespace engine::sdl {

/// What drawing one text asks of the text cache: its layout's inputs, then its alignment (its colour is the drawing's).
struct TextRequest {
    std::string font;
    int pixelSize = 0;
    std::string text;
    int boxWidth = 0;
    int boxHeight = 0;
    bool wrap = false;
    bool shrink = false;
    Text::Align align = Text::Align::Center;
};

class TextReadAhead {
public:
    /// One text's layout and its rasterised lines; no layout when its font cannot be read.
    struct Shaped {
        TextRequest request;
        std::optional<TextLayout> layout;
        SurfaceHandle surface;
    };
    struct Batch {
        std::unique_ptr<TextShaper> shaper;  // with the fonts it opened
        std::vector<Shaped> texts;
    };

    TextReadAhead() = default;
    TextReadAhead(TextReadAhead&&) = default;
    TextReadAhead& operator=(TextReadAhead&&) = default;

    /// Starts opening SDL2_ttf on a worker thread, before the screen's texts are known: its libraries
    /// load while the game starts instead of beside the window's own. No other SDL2_ttf call may run
    /// until `Take`.
    void OpenLibrary();
    /// Starts shaping `requests` on a worker thread (once the library is open, when it is opening), with fonts found through `resources` (which
    /// outlives this), and returns at once. No other SDL2_ttf call may run until `Take`.
    void Start(std::vector<TextRequest> requests, const Resources& resources);
    bool Pending() const { return task != nullptr; }
    /// Everything shaped, waiting for the worker to end.
    Batch Take();

private:
    std::shared_ptr<SdlTask<std::unique_ptr<TtfLibrary>>> opening;  // shared with the shaping task
    std::unique_ptr<SdlTask<Batch>> task;
};

}  // namespace engine::sdl
