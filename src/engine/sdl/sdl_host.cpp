// sdl_host.cpp: audio start-up (the device opened after the first frame), URL opening and the platform's name.
#include "engine/sdl/sdl_host.h"

#include <SDL.h>

#include "engine/log.h"

namespace engine::sdl {

void SdlHost::Start(Log& logTo)
{
    log = &logTo;
    LeaveStopSignalsToTheWindow();  // SDL's audio start takes Ctrl-C and a kill as a quit event
    audio.OpenLater(logTo);
}

void SdlHost::OpenAudio()
{
    if (log) audio.Open(*log);
}

void SdlHost::OpenUrl(const std::string& url)
{
    if (log) log->Line("Open URL: " + url);
    if (SDL_OpenURL(url.c_str()) != 0 && log) log->Line("Cannot open URL " + url + " (" + SDL_GetError() + ")");
}

std::string SdlHost::PlatformName() const { return SDL_GetPlatform(); }

}  // namespace engine::sdl
