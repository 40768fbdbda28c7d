// texture_cache.h: pictures loaded once per file (PNG through SDL2_image) into the renderer's textures.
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
    /// new ones are decoded on worker threads. The next `Get` makes textures of them all, so pictures
    /// shown later on the screen (a ninja leaping in) cost nothing then.
    void ReadAhead(const std::vector<std::string>& files);
    /// Takes over pictures being read since before this cache existed (while the window opened).
    void ReadAhead(PictureReader reader) { ahead = std::move(reader); }

    std::size_t Size() const { return entries.size(); }

private:
    Entry& Make(const std::string& file, Picture picture);

    SDL_Renderer& renderer;
    Log& log;
    std::unordered_map<std::string, Entry> entries;  // a failed file keeps an entry without texture
    PictureReader ahead;
};

}  // namespace engine::sdl
