// app_shell_web.cpp: the data folder in the browser: a folder of emscripten's in-memory file system
// mounted on IndexedDB, filled from it before the game reads anything (the page waits, through
// ASYNCIFY), and written back to it after every durable write (storage.js has the JavaScript half).
#include <SDL_events.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <fcntl.h>
#include <sqlite3.h>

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
namespace {

void KeepSaves()
{
    MAIN_THREAD_ASYNC_EM_ASM({
        if (Module.ropeguardKeepSaves) Module.ropeguardKeepSaves();
    });
}

// SQLite's own number of pages in its write-ahead log past which a commit checkpoints it.
constexpr int kCheckpointPages = 1000;

// A database in WAL mode with synchronous=NORMAL (the settings') commits without an fsync: its WAL hook
// runs once each commit has taken place. It takes the place of SQLite's automatic checkpoint, so it
// checkpoints as that one would.
int AfterCommit(void*, sqlite3* db, const char* name, int pages)
{
    KeepSaves();
    if (pages >= kCheckpointPages) sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK;
}

// Opening a connection sets SQLite's own WAL hook after the extensions run: ours goes in at the first
// commit instead (a commit hook runs before the commit, the WAL hook after it).
int BeforeCommit(void* connection)
{
    sqlite3_wal_hook(static_cast<sqlite3*>(connection), &AfterCommit, nullptr);
    return 0;  // the commit goes ahead
}

// Given to every connection the game opens, on any thread.
int WatchCommits(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    sqlite3_commit_hook(db, &BeforeCommit, db);
    return SQLITE_OK;
}

}  // namespace

extern "C" int __wrap_fsync(int fd)
{
    if (fcntl(fd, F_GETFD) == -1) return -1;  // EBADF, as fsync says
    KeepSaves();
    return 0;
}

namespace app {

bool OpenDataStorage(const std::filesystem::path& folder)
{
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&WatchCommits));
    const int result = OpenStoredFolder(folder.string().c_str());
    if (result == 1) return true;  // no IndexedDB here (node): the machine's own files
    return result == 0;            // storage.js has said why not
}

// The page hidden pauses the game as a phone's app switch does (SDL's browser backend sends only a
// window-hidden event, which the desktop also sends for other reasons).
void ReportLeavingTheForeground()
{
    emscripten_set_visibilitychange_callback(nullptr, false, [](int, const EmscriptenVisibilityChangeEvent* change, void*) {
        SDL_Event event{};
        event.type = change->hidden ? SDL_APP_WILLENTERBACKGROUND : SDL_APP_DIDENTERFOREGROUND;
        SDL_PushEvent(&event);
        return EM_FALSE;
    });
}

// A main that waited (ASYNCIFY) returns after emscripten's own exit point, and the threads' workers would
// keep node running: the run ends here, with its code (the page gets Module.onExit).
int Finish(int code)
{
    emscripten_force_exit(code);
    return code;
}

}  // namespace app
