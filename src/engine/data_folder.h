// data_folder.h: the per-user folder for the game's files; every write replaces a file atomically.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class DataFolder {
public:
    /// Creates the folder when it is missing.
    explicit DataFolder(std::filesystem::path root);

    const std::filesystem::path& Root() const { return root; }

    /// The path of `name` inside the folder; a name that would leave the folder yields nothing.
    std::optional<std::filesystem::path> PathOf(const std::string& name) const;

    /// Writes a temporary file, flushes it to disk and renames it over `name`, so a crash leaves
    /// either the old file or the new one, never half a file. False (and the old file kept) on failure.
    bool WriteAtomically(const std::string& name, const std::string& contents) const;

    /// The whole file, or nothing when it is absent or unreadable.
    std::optional<std::string> Read(const std::string& name) const;

private:
    std::filesystem::path root;
};

/// Writes `contents` to a temporary file beside `file`, flushes it to the disk, renames it over `file`
/// and flushes the folder: a killed process or a power cut leaves the old file or the whole new one,
/// and a write that returned true survives either. On failure the old file is kept and `problem` says
/// why ("cannot write <file>: <reason>").
bool WriteFileAtomically(const std::filesystem::path& file, const std::string& contents, std::string& problem);

/// An append-only file (a log) that has reached `limitBytes` becomes `<file>.1`, replacing the one
/// before, so that the next line starts a fresh file: the runs just before are kept, and a game played
/// for years does not fill the disk. Call before the file is opened.
void StartAfreshWhenLarger(const std::filesystem::path& file, std::uintmax_t limitBytes);

}  // namespace engine
