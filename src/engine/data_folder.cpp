// data_folder.cpp: POSIX write, fsync and rename for crash-safe replacement.
#include "engine/data_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

// Judges the path by its parts alone, without reading the disk. It expects a normalized path,
// because any ".." left in it counts as leaving the folder.
bool IsInside(const std::filesystem::path& relative)
{
    if (relative.empty() || relative.is_absolute()) return false;
    for (const auto& part : relative)
        if (part == "..") return false;
    return true;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& file, const std::string& contents, std::string& problem)
{
    std::filesystem::path temporary = file;
    // Appended to the full name, so "a.db" becomes "a.db.tmp" in the same folder; a rename
    // replaces a file in one step only within one file system.
    temporary += ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        problem = "cannot write " + temporary.string() + ": " + std::strerror(errno);
        return false;
    }
    std::size_t written = 0;
    // One write may take fewer bytes than asked, so each round goes on from what is already
    // written. Empty contents skip the loop and give an empty file.
    while (written < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
        if (n < 0 && errno == EINTR) continue;  // a signal came before any byte: try again
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    // The bytes must reach the disk before the rename, or a power cut could leave the final name
    // on an incomplete file.
    const bool flushed = written == contents.size() && ::fsync(fd) == 0;
    // Close stands first so that the descriptor is released even when the flush failed.
    const bool whole = ::close(fd) == 0 && flushed;
    // A file that is not whole never gets as far as the rename, so the old one stays.
    if (!whole || ::rename(temporary.c_str(), file.c_str()) != 0) {
        // The reason is put together before unlink, which may change errno.
        problem = "cannot write " + file.string() + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself is durable only once the folder that holds it is flushed.
    const int folder = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

DataFolder::DataFolder(std::filesystem::path rootPath) : root(std::move(rootPath))
{
    // With an error code the call does not throw when the folder cannot be made.
    std::error_code ec;
    std::filesystem::create_directories(root, ec);
}

std::optional<std::filesystem::path> DataFolder::PathOf(const std::string& name) const
{
    // Normalizing first lets harmless detours through: "a/../b" becomes "b" and passes, while
    // "a/../../b" becomes "../b" and is refused.
    const std::filesystem::path relative = std::filesystem::path(name).lexically_normal();
    if (!IsInside(relative)) return std::nullopt;
    return root / relative;
}

bool DataFolder::WriteAtomically(const std::string& name, const std::string& contents) const
{
    const auto target = PathOf(name);
    std::string problem;
    return target && WriteFileAtomically(*target, contents, problem);
}

std::optional<std::string> DataFolder::Read(const std::string& name) const
{
    const auto target = PathOf(name);
    if (!target) return std::nullopt;
    std::ifstream in(*target, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file gives an empty string, which callers can tell from the nothing of an absent
    // one.
    return text.str();
}

void StartAfreshWhenLarger(const std::filesystem::path& file, std::uintmax_t limitBytes)
{
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    // A missing file sets the error and is left at that. The limit itself counts as reached: with
    // 1000, a file of 999 bytes stays and one of 1000 moves.
    if (ec || size < limitBytes) return;
    std::filesystem::path kept = file;
    kept += ".1";
    std::filesystem::rename(file, kept, ec);  // when it fails the file just goes on growing
}

}  // namespace engine
