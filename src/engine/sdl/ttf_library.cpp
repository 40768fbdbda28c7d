// ttf_library.cpp: finding SDL2_ttf's functions by name in the library opened at run time.
#include "engine/sdl/ttf_library.h"

#include <SDL_error.h>

namespace engine::sdl {

// Every function is looked up by name and then SDL2_ttf is started, and `ready` is set only when
// both succeed. It decides whether `Api` hands out the table and whether the destructor calls
// `Quit`.
TtfLibrary::TtfLibrary(const std::string& file) : library(file)
{
    if (!library.Opened()) {
        error = library.Error();
        return;
    }
    bool found = true;
    // `&=` does not short-circuit, so a missing function does not stop the later lookups.
    found &= library.Find("TTF_Init", api.Init);
    found &= library.Find("TTF_Quit", api.Quit);
    found &= library.Find("TTF_OpenFontRW", api.OpenFontRW);
    found &= library.Find("TTF_CloseFont", api.CloseFont);
    found &= library.Find("TTF_SetFontSize", api.SetFontSize);
    found &= library.Find("TTF_SetFontWrappedAlign", api.SetFontWrappedAlign);
    found &= library.Find("TTF_RenderUTF8_Blended_Wrapped", api.RenderUTF8BlendedWrapped);
    found &= library.Find("TTF_SizeUTF8", api.SizeUTF8);
    found &= library.Find("TTF_FontHeight", api.FontHeight);
    found &= library.Find("TTF_FontLineSkip", api.FontLineSkip);
    if (found && api.Init() != 0) {
        error = file + " cannot start (" + SDL_GetError() + ")";
        found = false;
    } else if (!found) {
        error = file + " is not a usable SDL2_ttf: " + library.Error();
    }
    ready = found;
}

TtfLibrary::~TtfLibrary()
{
    // This runs before the members are destroyed, while `library` still holds the code `Quit`
    // points into.
    if (ready) api.Quit();
}

}  // namespace engine::sdl
