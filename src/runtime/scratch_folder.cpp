// scratch_folder.cpp: each folder is made under a name the sweep passes over, locked (flock on the
// folder itself), and only then given its real name, so a sweep never meets a live folder unlocked.
#include "runtime/scratch_folder.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace game {

namespace {

constexpr const char* kHalfMade = ".half-made-";
constexpr auto kHalfMadeAge = std::chrono::minutes(1);

int OpenFolder(const std::filesystem::path& folder)
{
    return open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool OlderThan(const std::filesystem::path& entry, std::chrono::seconds age)
{
    struct stat status {};
    if (lstat(entry.c_str(), &status) != 0) return false;
    return time(nullptr) - status.st_mtime > age.count();
}

}  // namespace

std::size_t SweepAbandonedScratch(const std::filesystem::path& parent, const std::string& prefix)
{
    std::size_t removed = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(parent, ec)) {
        const std::string name = entry.path().filename().string();
        const bool halfMade = name.starts_with(kHalfMade + prefix);
        // Only names this class makes: the prefix and mkdtemp's six characters.
        const std::size_t named = halfMade ? std::string(kHalfMade).size() + prefix.size() : prefix.size();
        if ((!halfMade && !name.starts_with(prefix)) || name.size() != named + 6) continue;
        if (entry.is_symlink(ec) || !entry.is_directory(ec)) continue;
        struct stat status {};
        if (lstat(entry.path().c_str(), &status) != 0 || status.st_uid != geteuid()) continue;  // not ours
        if (halfMade) {
            if (OlderThan(entry.path(), kHalfMadeAge)) removed += std::filesystem::remove_all(entry.path(), ec) > 0;
            continue;
        }
        const int folder = OpenFolder(entry.path());
        if (folder < 0) continue;
        // A free lock means its run has ended, however it ended; the lock is held while removing.
        if (flock(folder, LOCK_EX | LOCK_NB) == 0) removed += std::filesystem::remove_all(entry.path(), ec) > 0;
        close(folder);
    }
    return removed;
}

ScratchFolder::ScratchFolder(const std::filesystem::path& parent, const std::string& prefix)
{
    SweepAbandonedScratch(parent, prefix);
    std::string pattern = (parent / (kHalfMade + prefix + "XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no scratch folder in " + parent.string());
    const std::filesystem::path halfMade = pattern;
    lock = OpenFolder(halfMade);
    if (lock < 0 || flock(lock, LOCK_EX | LOCK_NB) != 0) {
        if (lock >= 0) close(lock);
        std::error_code ec;
        std::filesystem::remove_all(halfMade, ec);
        throw std::runtime_error("cannot lock the scratch folder " + halfMade.string());
    }
    const std::string unique = halfMade.filename().string().substr(std::string(kHalfMade).size() + prefix.size());
    path = parent / (prefix + unique);
    // The lock belongs to the folder, not its name: it stays through the rename.
    if (renameat2(AT_FDCWD, halfMade.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
        close(lock);
        std::error_code ec;
        std::filesystem::remove_all(halfMade, ec);
        throw std::runtime_error("cannot name the scratch folder " + path.string());
    }
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    close(lock);
}

}  // namespace game
