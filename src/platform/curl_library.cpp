// curl_library.cpp: finding libcurl's functions by name in the library opened at run time.
#include "platform/curl_library.h"

namespace platform {

// Turns a library file into a table of function pointers that is handed out complete or not at
// all. The constructor opens the file, looks up each function and starts curl; `ready` becomes
// true only when all of that worked, and Api returns null otherwise. After a failure the table may
// be partly filled and the error text says why. The destructor undoes the global start.
CurlLibrary::CurlLibrary(const std::string& file) : library(file)
{
    if (!library.Opened()) {
        error = library.Error();
        return;
    }
    bool found = true;
    found &= library.Find("curl_global_init", api.GlobalInit);
    found &= library.Find("curl_global_cleanup", api.GlobalCleanup);
    found &= library.Find("curl_multi_init", api.MultiInit);
    found &= library.Find("curl_multi_cleanup", api.MultiCleanup);
    found &= library.Find("curl_multi_add_handle", api.MultiAddHandle);
    found &= library.Find("curl_multi_remove_handle", api.MultiRemoveHandle);
    found &= library.Find("curl_multi_perform", api.MultiPerform);
    found &= library.Find("curl_multi_info_read", api.MultiInfoRead);
    found &= library.Find("curl_multi_poll", api.MultiPoll);
    found &= library.Find("curl_easy_init", api.EasyInit);
    found &= library.Find("curl_easy_cleanup", api.EasyCleanup);
    found &= library.Find("curl_easy_setopt", api.EasySetopt);
    found &= library.Find("curl_easy_getinfo", api.EasyGetinfo);
    found &= library.Find("curl_easy_strerror", api.EasyStrerror);
    found &= library.Find("curl_slist_append", api.SlistAppend);
    found &= library.Find("curl_slist_free_all", api.SlistFreeAll);
    found &= library.Find("curl_url", api.Url);
    found &= library.Find("curl_url_set", api.UrlSet);
    found &= library.Find("curl_url_get", api.UrlGet);
    found &= library.Find("curl_url_cleanup", api.UrlCleanup);
    found &= library.Find("curl_free", api.Free);
    // The call goes through a pointer looked up above, so `found` must be tested first. A failed
    // start clears it, which also keeps the destructor from calling the cleanup.
    if (found && api.GlobalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        error = file + " cannot start (curl_global_init failed)";
        found = false;
    } else if (!found) {
        error = file + " is not a usable libcurl: " + library.Error();
    }
    ready = found;
}

CurlLibrary::~CurlLibrary()
{
    // Members are destroyed after this body, so the library is still open for the call.
    if (ready) api.GlobalCleanup();
}

}  // namespace platform
