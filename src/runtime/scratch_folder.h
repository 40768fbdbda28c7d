// scratch_folder.h: a folder a run plays in and removes, which no kill can leave behind for long: it
// is locked while its run lives, and the next run to make one removes those whose lock is free.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace game {

/// The names of the verifiers' scratch folders begin with this.
inline constexpr const char* kVerifierScratchPrefix = "ropeguard-verify-";

class ScratchFolder {
public:
    /// Removes the abandoned folders named `prefix`... under `parent`, then makes and locks one of its
    /// own there. Throws std::runtime_error when it cannot.
    ScratchFolder(const std::filesystem::path& parent, const std::string& prefix);
    /// Removes the folder with everything in it.
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
    int lock = -1;  // the folder itself, open and locked while it is in use
};

/// Removes the folders named `prefix`... under `parent` whose run is gone (their lock is free), and
/// half-made ones older than a minute; the number removed.
std::size_t SweepAbandonedScratch(const std::filesystem::path& parent, const std::string& prefix);

}  // namespace game
