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
    };

    /// Textures are made for `renderer`, which must outlive the cache.
    TextureCache(SDL_Renderer& renderer, Log& log) : renderer(renderer), log(log) {}

    /// The picture in `file` (read through SDL_RWops, so it also reads a phone's packaged files), or
    /// null with one log line naming the file when it is missing or unreadable. Owned by the cache.
    const Entry* Get(const std::string& file);

    /// The pictures that the loaded screens need: textures no longer among them are let go, and the
    /// new ones are decoded on worker threads. A frame makes textures only of the pictures it draws;
    /// `UploadReadAhead` after it makes the rest, so pictures shown later on the screen (a ninja
    /// leaping in) cost nothing then.
    void ReadAhead(const std::vector<std::string>& files);
    /// Takes over pictures being read since before this cache existed (while the window opened).
    void ReadAhead(PictureReader reader) { ahead = std::move(reader); }
    /// Once the frame is shown: makes textures of every picture read ahead that is decoded and not
    /// drawn yet, without waiting for any still being decoded, and gives the decode memory back.
    void UploadReadAhead();

    /// Textures made (and files that failed).
    std::size_t Size() const { return entries.size(); }

private:
    Entry& Make(const std::string& file, Picture picture);
    /// Keeps the pictures read ahead, decoded, until they are drawn or uploaded; waits for them.
    void TakeReadAhead();

    SDL_Renderer& renderer;
    Log& log;
    std::unordered_map<std::string, Entry> entries;    // a failed file keeps an entry without texture
    std::unordered_map<std::string, Picture> decoded;  // read ahead, not yet a texture
    PictureReader ahead;
    bool decodeMemoryFreed = false;  // pictures read ahead were let go since memory was last given back
};

}  // namespace engine::sdl
