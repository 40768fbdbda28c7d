// ttf_library.cpp: finding SDL2_ttf's functions by name in the library opened at run time.
#include "engine/sdl/ttf_library.h"

#include <SDL_error.h>
#include <SDL_loadso.h>

namespace engine::sdl {

namespace {

template <class Function>
bool Find(void* handle, const char* name, Function& target, std::string& error)
{
    target = reinterpret_cast<Function>(SDL_LoadFunction(handle, name));
    if (!target && error.empty()) error = std::string("it has no ") + name + " (" + SDL_GetError() + ")";
    return target != nullptr;
}

}  // namespace

TtfLibrary::TtfLibrary(const std::string& file)
{
    handle = SDL_LoadObject(file.c_str());
    if (!handle) {
        error = file + " cannot be loaded (" + SDL_GetError() + ")";
        return;
    }
    bool found = true;
    found &= Find(handle, "TTF_Init", api.Init, error);
    found &= Find(handle, "TTF_Quit", api.Quit, error);
    found &= Find(handle, "TTF_OpenFontRW", api.OpenFontRW, error);
    found &= Find(handle, "TTF_CloseFont", api.CloseFont, error);
    found &= Find(handle, "TTF_SetFontSize", api.SetFontSize, error);
    found &= Find(handle, "TTF_SetFontWrappedAlign", api.SetFontWrappedAlign, error);
    found &= Find(handle, "TTF_RenderUTF8_Blended_Wrapped", api.RenderUTF8BlendedWrapped, error);
    found &= Find(handle, "TTF_SizeUTF8", api.SizeUTF8, error);
    found &= Find(handle, "TTF_FontHeight", api.FontHeight, error);
    found &= Find(handle, "TTF_FontLineSkip", api.FontLineSkip, error);
    if (found && api.Init() != 0) {
        error = file + " cannot start (" + SDL_GetError() + ")";
        found = false;
    } else if (!found) {
        error = file + " is not a usable SDL2_ttf: " + error;
    }
    ready = found;
}

TtfLibrary::~TtfLibrary()
{
    if (ready) api.Quit();
    if (handle) SDL_UnloadObject(handle);
}

}  // namespace engine::sdl
