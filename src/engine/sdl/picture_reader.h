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
    /// The file's size in pixels: the surface's, unless it was shrunk to the size it is drawn at.
    int fileWidth = 0;
    int fileHeight = 0;
    std::string error;

    bool Shrunk() const { return surface && (surface->w != fileWidth || surface->h != fileHeight); }
};

/// A picture to read, and the most pixels it is drawn over along its own width and height (0: not
/// known, so it is kept whole).
struct PictureRequest {
    std::string file;
    float width = 0;
    float height = 0;
};

/// Decodes `file` (through SDL_RWops, so a phone's packaged files too). Safe on any thread. With a
/// `width` and `height` well below the file's, the picture is shrunk to them (never grown).
Picture ReadPicture(const std::string& file, float width = 0, float height = 0);

/// Every picture file that `screen` may draw: its images' and its skeletons' attachments' (of the skins
/// they wear or may put on), active or not, each once. With `pixelsPerUnit` (an output's pixels per
/// reference unit) a skeleton's attachment comes with the largest size its animations draw it at
/// there and a tenth more; images are kept whole. A missing picture is logged by `resources`, once.
std::vector<PictureRequest> PicturesOf(const Screen& screen, Resources& resources, float pixelsPerUnit = 0);

class PictureReader {
public:
    PictureReader() = default;
    PictureReader(PictureReader&&) = default;
    PictureReader& operator=(PictureReader&&) = default;
    /// Waits for reading still going on.
    ~PictureReader() = default;

    using Batch = std::vector<std::pair<std::string, Picture>>;

    /// Starts decoding the pictures on a few worker threads and returns at once.
    void Start(const std::vector<PictureRequest>& pictures);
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
