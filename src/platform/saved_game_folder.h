// saved_game_folder.h: the local games service's saved games, kept as versions in a folder that
// several installs may share, with the conflicts that sharing brings and their resolution.
#pragma once

#include <filesystem>
#include <string>

#include "platform/saved_games.h"

namespace platform {

/// Layout: <root>/<account>/<saved game name>/<version>.json, one file a committed version (format in
/// docs/formats.md). Each version names the versions it was committed on; the heads are the versions
/// no other names. Two installs that commit from the same base leave two heads: a conflict, which the
/// next open resolves by keeping the head with the longest played time. Files are only ever written
/// whole (a temporary file flushed and renamed into place), so a reader never sees half a version.
class SavedGameFolder {
public:
    explicit SavedGameFolder(std::filesystem::path root) : root(std::move(root)) {}

    const std::filesystem::path& Root() const { return root; }

    /// Opens `filename` for `account`, resolving a conflict first; a saved game never committed opens
    /// empty. `problem` says what went wrong, or what was skipped, when it is not empty.
    SavedGameStatus Open(const std::string& account, const std::string& filename, SavedGameMetadata& opened,
                         std::string& problem) const;
    /// The content of the version `game` opened.
    SavedGameStatus Read(const std::string& account, const SavedGameMetadata& game, SavedGameData& data,
                         std::string& problem) const;
    /// Writes a new version on top of the one `game` opened.
    SavedGameStatus Commit(const std::string& account, const SavedGameMetadata& game, const SavedGameUpdate& update,
                           const SavedGameData& data, SavedGameMetadata& committed, std::string& problem) const;

    /// The folder of one saved game: names are kept to letters, digits, '-', '_' and '.', every other
    /// byte (and a leading '.') written as %XX, so no name can leave the root.
    std::filesystem::path FolderOf(const std::string& account, const std::string& filename) const;

private:
    std::filesystem::path root;
};

}  // namespace platform
