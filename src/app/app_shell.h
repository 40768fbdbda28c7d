// app_shell.h: what the executable asks of the place it runs in, where the desktop's process and disk do
// not give it by themselves (the browser's page and IndexedDB do it through app/web/).
#pragma once

#include <filesystem>

namespace app {

/// Fills `folder` with what earlier runs kept there, before anything reads it. False when the folder
/// will not be kept past this run (the reason is printed); the game then goes on with what it has.
bool OpenDataStorage(const std::filesystem::path& folder);

/// From here on, the game's place going to the background and coming back (a browser tab hidden and
/// shown, a phone's app switch) arrive as SDL's app events, where the platform does not send them itself.
void ReportLeavingTheForeground();

/// Ends the run with `code` (what main returns): the process's exit code, also where threads or the
/// page would keep the process alive.
int Finish(int code);

}  // namespace app
