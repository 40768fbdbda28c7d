// ttf_library.h: SDL2_ttf opened at run time (engine::SharedLibrary) by the first text shaped, so the game
// starts without it and the seven libraries it brings (FreeType, HarfBuzz, GLib, ...): a window's first
// texts load it on a worker while the window opens. Its header gives only the types.
#pragma once

#include <SDL_ttf.h>

#include <memory>
#include <string>

#include "engine/shared_library.h"

namespace engine::sdl {

/// The SDL2_ttf functions the text shaper calls, found in the opened library.
struct TtfApi {
    decltype(&TTF_Init) Init = nullptr;
    decltype(&TTF_Quit) Quit = nullptr;
    decltype(&TTF_OpenFontRW) OpenFontRW = nullptr;
    decltype(&TTF_CloseFont) CloseFont = nullptr;
    decltype(&TTF_SetFontSize) SetFontSize = nullptr;  // SDL2_ttf 2.0.18 and later
    decltype(&TTF_SetFontWrappedAlign) SetFontWrappedAlign = nullptr;
    decltype(&TTF_RenderUTF8_Blended_Wrapped) RenderUTF8BlendedWrapped = nullptr;
    decltype(&TTF_SizeUTF8) SizeUTF8 = nullptr;
    decltype(&TTF_FontHeight) FontHeight = nullptr;
    decltype(&TTF_FontLineSkip) FontLineSkip = nullptr;
};

/// The library file opened: the one Debian's libsdl2-ttf-2.0-0 installs, or its name elsewhere.
#if defined(_WIN32)
inline constexpr const char* kTtfLibraryFile = "SDL2_ttf.dll";
#elif defined(__APPLE__)
inline constexpr const char* kTtfLibraryFile = "libSDL2_ttf-2.0.0.dylib";
#elif defined(__ANDROID__)
inline constexpr const char* kTtfLibraryFile = "libSDL2_ttf.so";
#else
inline constexpr const char* kTtfLibraryFile = "libSDL2_ttf-2.0.so.0";
#endif

/// One opening of SDL2_ttf, initialised, kept until destroyed. Safe to make on any thread; its
/// functions are then used by one thread at a time.
class TtfLibrary {
public:
    /// Opens `file` (a name the system's loader finds, or a path), finds every function, starts it.
    explicit TtfLibrary(const std::string& file = kTtfLibraryFile);
    ~TtfLibrary();
    TtfLibrary(const TtfLibrary&) = delete;
    TtfLibrary& operator=(const TtfLibrary&) = delete;

    /// The functions; null when the library could not be opened, lacks one or cannot start (see `Error`).
    const TtfApi* Api() const { return ready ? &api : nullptr; }
    /// Why `Api` is null, in a few words with the loader's own reason; empty when it is not.
    const std::string& Error() const { return error; }

private:
    SharedLibrary library;  // first, so that it closes after everything else
    TtfApi api;
    bool ready = false;
    std::string error;
};

/// Closes a font through the library that opened it (which stays open while any of its fonts is).
struct FontCloser {
    decltype(&TTF_CloseFont) close = nullptr;
    void operator()(TTF_Font* font) const
    {
        if (close) close(font);
    }
};
using FontHandle = std::unique_ptr<TTF_Font, FontCloser>;

}  // namespace engine::sdl
