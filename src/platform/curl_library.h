// curl_library.h: libcurl opened at run time (engine::SharedLibrary), so the game starts without it and the
// libraries it brings; curl's headers give only the types and constants.
#pragma once

#include <curl/curl.h>

#include <string>

#include "engine/shared_library.h"

namespace platform {

/// The libcurl functions the HTTP client calls, found in the opened library.
struct CurlApi {
    decltype(&curl_global_init) GlobalInit = nullptr;
    decltype(&curl_global_cleanup) GlobalCleanup = nullptr;
    decltype(&curl_multi_init) MultiInit = nullptr;
    decltype(&curl_multi_cleanup) MultiCleanup = nullptr;
    decltype(&curl_multi_add_handle) MultiAddHandle = nullptr;
    decltype(&curl_multi_remove_handle) MultiRemoveHandle = nullptr;
    decltype(&curl_multi_perform) MultiPerform = nullptr;
    decltype(&curl_multi_info_read) MultiInfoRead = nullptr;
    decltype(&curl_multi_poll) MultiPoll = nullptr;
    decltype(&curl_easy_init) EasyInit = nullptr;
    decltype(&curl_easy_cleanup) EasyCleanup = nullptr;
    decltype(&curl_easy_setopt) EasySetopt = nullptr;
    decltype(&curl_easy_getinfo) EasyGetinfo = nullptr;
    decltype(&curl_easy_strerror) EasyStrerror = nullptr;
    decltype(&curl_slist_append) SlistAppend = nullptr;
    decltype(&curl_slist_free_all) SlistFreeAll = nullptr;
    decltype(&curl_url) Url = nullptr;
    decltype(&curl_url_set) UrlSet = nullptr;
    decltype(&curl_url_get) UrlGet = nullptr;
    decltype(&curl_url_cleanup) UrlCleanup = nullptr;
    decltype(&curl_free) Free = nullptr;
};

/// The library file opened when none is named: the one a Debian system's libcurl4 installs.
#if defined(_WIN32)
inline constexpr const char* kCurlLibraryFile = "libcurl.dll";
#elif defined(__APPLE__)
inline constexpr const char* kCurlLibraryFile = "libcurl.4.dylib";
#else
inline constexpr const char* kCurlLibraryFile = "libcurl.so.4";
#endif

/// One opening of libcurl, globally initialised, kept until destroyed. Safe to make on any thread;
/// its functions are then used by one thread at a time.
class CurlLibrary {
public:
    /// Opens `file` (a name the system's loader finds, or a path) and finds every function.
    explicit CurlLibrary(const std::string& file);
    ~CurlLibrary();
    CurlLibrary(const CurlLibrary&) = delete;
    CurlLibrary& operator=(const CurlLibrary&) = delete;

    /// The functions; null when the library could not be opened or lacks one (see `Error`).
    const CurlApi* Api() const { return ready ? &api : nullptr; }
    /// Why `Api` is null, in a few words with the loader's own reason; empty when it is not.
    const std::string& Error() const { return error; }

private:
    engine::SharedLibrary library;  // first, so that it closes after everything else
    CurlApi api;
    bool ready = false;
    std::string error;
};

}  // namespace platform
