// picture_reader.h: PNG files decoded into surfaces, on worker threads when a screen's pictures are
// asked for ahead, so a new screen's first frame does not decode them one after another.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/sdl/sdl_handles.h"
#include "engine/sdl/sdl_task.h"

namespace engine {
class Resources;
class Screen;
}  // namespace engine

namespace engine::sdl {

/// A decoded picture in the renderers' preferred 32-bit format, or the reason there is none.
struct Picture {
    /// ARGB8888, or RGB888 (the same bytes, alpha unused) for an opaque picture.
    SurfaceHandle surface;
    /// Every pixel fully opaque: drawn without blending when untinted, which is much cheaper, and
    /// made an RGB888 texture (but for a GL renderer's, see `TextureCache::OneTextureFormat`).
    bool opaque = false;
    std::string error;
};

/// Decodes `file` (through SDL_RWops, so a phone's packaged files too). Safe on any thread.
Picture ReadPicture(const std::string& file);

/// Every picture file that `screen` may draw: its images' and its skeletons' attachments', active or
/// not, each once. A missing picture is logged by `resources`, once.
std::vector<std::string> PicturesOf(const Screen& screen, Resources& resources);

class PictureReader {
public:
    PictureReader() = default;
    PictureReader(PictureReader&&) = default;
    PictureReader& operator=(PictureReader&&) = default;
    /// Waits for reading still going on.
    ~PictureReader() = default;

    using Batch = std::vector<std::pair<std::string, Picture>>;

    /// Starts decoding `files` on a few worker threads and returns at once.
    void Start(const std::vector<std::string>& files);
    /// Whether pictures were started and not taken yet.
    bool Pending() const { return !reading.empty(); }
    /// Every picture started has been decoded: `TakeAll` will not wait.
    bool Ready() const;
    /// Every picture started, each with its file, waiting for the reading to end.
    Batch TakeAll();

private:
    std::vector<SdlTask<Batch>> reading;
};

}  // namespace engine::sdl
