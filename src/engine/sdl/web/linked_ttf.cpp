// linked_ttf.cpp: SDL2_ttf linked into the browser build, under the file name the desktop opens it by.
#include <SDL_ttf.h>

#include <array>

#include "engine/linked_libraries.h"
#include "engine/sdl/ttf_library.h"

namespace engine {

namespace {

template <class Function>
LinkedFunction Entry(const char* name, Function* function)
{
    // The cast drops the signature, so a caller must cast the pointer back to the function's exact
    // type, which `TtfApi` spells with `decltype`.
    return {name, reinterpret_cast<void*>(function)};
}

}  // namespace

std::span<const LinkedLibrary> LinkedLibraries()
{
    // One entry for each field of `TtfApi`: a function added there needs a line here too, or
    // `TtfLibrary::Api` gives null. The array's size follows from the list.
    static const std::array ttf{
        Entry("TTF_Init", &TTF_Init),
        Entry("TTF_Quit", &TTF_Quit),
        Entry("TTF_OpenFontRW", &TTF_OpenFontRW),
        Entry("TTF_CloseFont", &TTF_CloseFont),
        Entry("TTF_SetFontSize", &TTF_SetFontSize),
        Entry("TTF_SetFontWrappedAlign", &TTF_SetFontWrappedAlign),
        Entry("TTF_RenderUTF8_Blended_Wrapped", &TTF_RenderUTF8_Blended_Wrapped),
        Entry("TTF_SizeUTF8", &TTF_SizeUTF8),
        Entry("TTF_FontHeight", &TTF_FontHeight),
        Entry("TTF_FontLineSkip", &TTF_FontLineSkip),
    };
    static const std::array<LinkedLibrary, 1> libraries{{{sdl::kTtfLibraryFile, ttf}}};
    // The span owns nothing; it stays valid because the array is static.
    return libraries;
}

}  // namespace engine
