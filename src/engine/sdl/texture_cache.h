// texture_cache.h: pictures loaded once per file (PNG through libpng) into the renderer's textures.
#pragma once

#include <SDL.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/sdl/picture_reader.h"
#include "engine/sdl/sdl_handles.h"

namespace engine {
class Log;
}

namespace engine::sdl {

class TextureCache {
public:
    struct Entry {
        TextureHandle texture;
        int width = 0;
        int height = 0;
        /// Every pixel fully opaque: drawn without blending when untinted, which is much cheaper.
        bool opaque = false;
        /// The part of the file the texture holds, in the file's pixels: the whole picture unless it
        /// was cropped to what an output shows of it.
        SDL_Rect part{};
        /// The texture's own size: the part's, or less for a picture shrunk to the size it is drawn at.
        int texelsWide = 0;
        int texelsHigh = 0;
        bool Whole() const { return part.x == 0 && part.y == 0 && part.w == width && part.h == height; }
        bool Shrunk() const { return texelsWide != part.w || texelsHigh != part.h; }
    };

    /// The part of a picture an output shows, as fractions of its width and height from its top left.
    struct ShownPart {
        float left = 0, top = 0, right = 1, bottom = 1;
    };

    /// Textures are made for `renderer`, which must outlive the cache.
    TextureCache(SDL_Renderer& renderer, Log& log) : renderer(renderer), log(log) {}

    /// The picture in `file` (read through SDL_RWops, so it also reads a phone's packaged files), or
    /// null with one log line naming the file when it is missing or unreadable. Owned by the cache.
    /// With `shown` (and cropping on), a picture made a texture here keeps only what shows, and one
    /// cropped before is read again whole once more of it shows.
    const Entry* Get(const std::string& file, const ShownPart* shown = nullptr);

    /// `Get` for a picture drawn over `width` x `height` output pixels along its own sides: one shrunk
    /// when read ahead is read again whole when drawn larger than its texture (the window grew).
    const Entry* GetDrawn(const std::string& file, float width, float height);

    /// Pictures first drawn with a part shown (a backdrop wider than the window) are made textures of
    /// that part alone: a window's memory and upload. Off by default, so tests' outputs stay the same.
    void CropToShown(bool on) { crop = on; }
    /// Pictures read ahead with the size they are drawn at (a skeleton's parts) are shrunk to it when
    /// decoded. Off by default, as the crop.
    void ShrinkToDrawn(bool on) { shrink = on; }
    /// Opaque pictures become ARGB8888 textures too (their bytes are the same, every alpha 255), not
    /// RGB888: a GL renderer then draws every picture with one shader. Off by default (the software
    /// renderer's own choice).
    void OneTextureFormat(bool on) { oneFormat = on; }

    /// The pictures that the loaded screens need: textures no longer among them are let go, and the
    /// new ones are decoded on worker threads. A frame makes textures only of the pictures it draws;
    /// `UploadReadAhead` after it makes the rest, so pictures shown later on the screen (a ninja
    /// leaping in) cost nothing then.
    void ReadAhead(const std::vector<PictureRequest>& pictures);
    /// Takes over pictures being read since before this cache existed (while the window opened).
    void ReadAhead(PictureReader reader) { ahead = std::move(reader); }
    /// Once the frame is shown: makes textures of every picture read ahead that is decoded and not
    /// drawn yet, without waiting for any still being decoded, and gives the decode memory back.
    void UploadReadAhead();

    /// What the cache holds for `file`: null before its first draw or upload.
    const Entry* Find(const std::string& file) const
    {
        const auto it = entries.find(file);
        return it == entries.end() ? nullptr : &it->second;
    }
    /// Textures made (and files that failed).
    std::size_t Size() const { return entries.size(); }

private:
    Entry& Make(const std::string& file, Picture picture, const ShownPart* shown);
    /// Keeps the pictures read ahead, decoded, until they are drawn or uploaded; waits for them.
    void TakeReadAhead();

    SDL_Renderer& renderer;
    Log& log;
    std::unordered_map<std::string, Entry> entries;    // a failed file keeps an entry without texture
    std::unordered_map<std::string, Picture> decoded;  // read ahead, not yet a texture
    PictureReader ahead;
    bool crop = false;
    bool shrink = false;
    bool oneFormat = false;
    bool decodeMemoryFreed = false;  // pictures read ahead were let go since memory was last given back
};

}  // namespace engine::sdl
