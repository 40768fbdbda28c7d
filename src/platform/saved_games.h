// saved_games.h: what a games service's cloud saved games pass around: the request status, the
// metadata handle of an opened saved game and the metadata update a commit carries.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

/// The status every saved-game completion delivers.
enum class SavedGameStatus {
    Success,
    /// Nobody is signed in, or saved games were not asked for in the configuration.
    AuthenticationError,
    /// A name or a handle the service cannot use (an empty name, a handle that was never opened).
    BadInputError,
    /// The service could not read or write its copy.
    InternalError,
};

/// The status's name, as the log prints it ("Success", "InternalError", ...).
const char* StatusName(SavedGameStatus status);

/// Where an open looks first.
enum class SavedGameDataSource { ReadCacheOrNetwork, ReadNetworkOnly };

/// Which version an open keeps when versions committed from the same base disagree.
enum class SavedGameConflictResolution { UseLongestPlaytime };

using PlayedTime = std::chrono::milliseconds;

/// A saved game as an open or a commit delivers it. Only a handle from a successful open can be read
/// and committed, once: a commit delivers metadata that is no longer open.
struct SavedGameMetadata {
    std::string filename;
    std::string description;
    PlayedTime totalTimePlayed{0};
    /// When this version was committed (Unix milliseconds); 0 for a saved game never committed.
    std::int64_t lastModified = 0;
    bool isOpen = false;
    /// The service's own reference to the version it opened; the game does not read it.
    std::string version;
};

/// The metadata a commit writes.
struct SavedGameUpdate {
    PlayedTime totalTimePlayed{0};
    std::string description;
};

using SavedGameData = std::vector<std::uint8_t>;

/// What a sync commits after its read: the new content and the metadata written with it.
struct SavedGameCommit {
    SavedGameData data;
    SavedGameUpdate update;
};

}  // namespace platform
