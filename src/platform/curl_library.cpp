// curl_library.cpp: finding libcurl's functions by name in the library opened at run time.
#include "platform/curl_library.h"

#include <SDL_loadso.h>

#include <SDL_error.h>

namespace platform {

namespace {

template <class Function>
bool Find(void* handle, const char* name, Function& target, std::string& error)
{
    target = reinterpret_cast<Function>(SDL_LoadFunction(handle, name));
    if (!target && error.empty()) error = std::string("it has no ") + name + " (" + SDL_GetError() + ")";
    return target != nullptr;
}

}  // namespace

CurlLibrary::CurlLibrary(const std::string& file)
{
    handle = SDL_LoadObject(file.c_str());
    if (!handle) {
        error = file + " cannot be loaded (" + SDL_GetError() + ")";
        return;
    }
    bool found = true;
    found &= Find(handle, "curl_global_init", api.GlobalInit, error);
    found &= Find(handle, "curl_global_cleanup", api.GlobalCleanup, error);
    found &= Find(handle, "curl_multi_init", api.MultiInit, error);
    found &= Find(handle, "curl_multi_cleanup", api.MultiCleanup, error);
    found &= Find(handle, "curl_multi_add_handle", api.MultiAddHandle, error);
    found &= Find(handle, "curl_multi_remove_handle", api.MultiRemoveHandle, error);
    found &= Find(handle, "curl_multi_perform", api.MultiPerform, error);
    found &= Find(handle, "curl_multi_info_read", api.MultiInfoRead, error);
    found &= Find(handle, "curl_multi_poll", api.MultiPoll, error);
    found &= Find(handle, "curl_easy_init", api.EasyInit, error);
    found &= Find(handle, "curl_easy_cleanup", api.EasyCleanup, error);
    found &= Find(handle, "curl_easy_setopt", api.EasySetopt, error);
    found &= Find(handle, "curl_easy_getinfo", api.EasyGetinfo, error);
    found &= Find(handle, "curl_easy_strerror", api.EasyStrerror, error);
    found &= Find(handle, "curl_slist_append", api.SlistAppend, error);
    found &= Find(handle, "curl_slist_free_all", api.SlistFreeAll, error);
    found &= Find(handle, "curl_url", api.Url, error);
    found &= Find(handle, "curl_url_set", api.UrlSet, error);
    found &= Find(handle, "curl_url_get", api.UrlGet, error);
    found &= Find(handle, "curl_url_cleanup", api.UrlCleanup, error);
    found &= Find(handle, "curl_free", api.Free, error);
    if (found && api.GlobalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        error = file + " cannot start (curl_global_init failed)";
        found = false;
    } else if (!found) {
        error = file + " is not a usable libcurl: " + error;
    }
    ready = found;
}

CurlLibrary::~CurlLibrary()
{
    if (ready) api.GlobalCleanup();
    if (handle) SDL_UnloadObject(handle);
}

}  // namespace platform
