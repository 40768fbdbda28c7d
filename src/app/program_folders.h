// program_folders.h: the folders the program starts from, worked out without the window's library, so
// a headless run and the settings tool load none of it.
#pragma once

#include <filesystem>
#include <optional>

namespace app {

/// The player's data folder as the window's library names it on a desktop ("$XDG_DATA_HOME/ropeguard/
/// ropeguard", else "~/.local/share/ropeguard/ropeguard"), made when missing; nothing when neither
/// variable is set or it cannot be made.
std::optional<std::filesystem::path> DesktopDataFolder();

/// The folder this executable was started from; nothing when the system does not say.
std::optional<std::filesystem::path> ExecutableFolder();

/// Runs `program` (a sibling of this executable) in this process's place with the same arguments; on
/// return it could not be started, and the error is on stderr.
int RunSiblingInstead(const char* program, char** argv);

}  // namespace app
