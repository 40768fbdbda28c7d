// app_shell_web.cpp: the data folder in the browser: a folder of emscripten's in-memory file system
// mounted on IndexedDB, filled from it before the game reads anything (the page waits, through
// ASYNCIFY), and written back to it after every durable write (storage.js has the JavaScript half).
#include <emscripten.h>
#include <fcntl.h>

#include <iostream>

#include "app/app_shell.h"

namespace {

EM_ASYNC_JS(int, OpenStoredFolder, (const char* folder), {
    if (!Module.ropeguardOpenStorage) return 1;
    return await Module.ropeguardOpenStorage(UTF8ToString(folder));
});

}  // namespace

// Every fsync (WriteFileAtomically's, and SQLite's at each commit; the link wraps the C library's) is
// where the game wants its data kept: the folder is copied to IndexedDB once the write is whole, without
// waiting for it here. The in-memory files have nothing else to flush, and emscripten's own fsync would
// hold the calling thread until IndexedDB answers. From any thread.
extern "C" int __wrap_fsync(int fd)
{
    if (fcntl(fd, F_GETFD) == -1) return -1;  // EBADF, as fsync says
    MAIN_THREAD_ASYNC_EM_ASM({
        if (Module.ropeguardKeepSaves) Module.ropeguardKeepSaves();
    });
    return 0;
}

namespace app {

bool OpenDataStorage(const std::filesystem::path& folder)
{
    const int result = OpenStoredFolder(folder.string().c_str());
    if (result == 1) return true;  // no IndexedDB here (node): the machine's own files
    return result == 0;            // storage.js has said why not
}

// A main that waited (ASYNCIFY) returns after emscripten's own exit point, and the threads' workers would
// keep node running: the run ends here, with its code (the page gets Module.onExit).
int Finish(int code)
{
    emscripten_force_exit(code);
    return code;
}

}  // namespace app
