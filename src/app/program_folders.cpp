// program_folders.cpp: the data folder, the executable's folder and the window program's start.
#include "app/program_folders.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace app {

// Finds folders from the environment and from /proc, giving nullopt on failure instead of throwing
// filesystem errors, and uses the executable's folder to replace this process with a neighbouring
// program.
std::optional<std::filesystem::path> DesktopDataFolder()
{
    std::filesystem::path base;
    // A variable set but empty counts as unset: with XDG_DATA_HOME="" and HOME=/home/a, base
    // becomes /home/a/.local/share.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        base = data;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".local" / "share";
    else
        return std::nullopt;
    const std::filesystem::path folder = base / "ropeguard" / "ropeguard";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // A folder that already exists sets no error here.
    if (ec) return std::nullopt;
    return folder;
}

std::optional<std::filesystem::path> ExecutableFolder()
{
    std::error_code ec;
    // The link holds the executable's absolute path, so neither the current directory nor argv[0]
    // matters.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || self.empty()) return std::nullopt;
    return self.parent_path();
}

int RunSiblingInstead(const char* program, char** argv)
{
    const auto folder = ExecutableFolder();
    if (!folder) {
        std::cerr << "ropeguard: cannot find the folder of this executable to start " << program << '\n';
        return 1;
    }
    const std::string path = (*folder / program).string();
    // Borrows path's buffer, so path must stay alive and unchanged until execv has copied the
    // arguments.
    argv[0] = const_cast<char*>(path.c_str());
    ::execv(path.c_str(), argv);
    std::cerr << "ropeguard: cannot start " << path << ": " << std::strerror(errno) << '\n';
    return 1;
}

}  // namespace app
