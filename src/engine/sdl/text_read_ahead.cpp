// text_read_ahead.cpp: the worker that shapes a screen's first texts.
#include "engine/sdl/text_read_ahead.h"

#include <utility>

namespace engine::sdl {

void TextReadAhead::OpenLibrary()
{
    opening = std::make_shared<SdlTask<std::unique_ptr<TtfLibrary>>>([] { return std::make_unique<TtfLibrary>(); });
}

void TextReadAhead::Start(std::vector<TextRequest> requests, const Resources& resources)
{
    // With no texts, `opening` stays here until `Take` drops it.
    if (requests.empty()) return;
    // Moving `opening` into the task leaves it null here, so the reset in `Take` cannot touch the
    // library the worker uses.
    task = std::make_unique<SdlTask<Batch>>([requests = std::move(requests), &resources,
                                             opened = std::move(opening)]() mutable {
        Batch batch;
        // Waits for a library still opening; given null, the shaper opens one with its first font.
        batch.shaper = std::make_unique<TextShaper>(resources, opened ? opened->Take() : nullptr);
        for (TextRequest& request : requests) {
            Shaped shaped;
            shaped.layout = batch.shaper->Fit(request.font, request.pixelSize, request.text, request.boxWidth,
                                              request.boxHeight, request.wrap, request.shrink);
            // Rendered at the size the layout settled on: a text asked at 40 pixels and shrunk to
            // 23 is drawn at 23, the size `TextCache` keys the surface by.
            if (shaped.layout && !shaped.layout->lines.empty())
                shaped.surface =
                    batch.shaper->Render(request.font, shaped.layout->pixelSize, shaped.layout->lines, request.align);
            shaped.request = std::move(request);
            batch.texts.push_back(std::move(shaped));
        }
        return batch;
    });
}

TextReadAhead::Batch TextReadAhead::Take()
{
    opening.reset();  // opened for texts that never came: closed again
    if (!task) return {};
    Batch batch = task->Take();
    // Turns `Pending` false, so a batch is handed over once.
    task.reset();
    return batch;
}

}  // namespace engine::sdl
