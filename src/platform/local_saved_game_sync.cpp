// local_saved_game_sync.cpp: the local games service's open-read-commit chain, carried from request to
// request by the service itself, so a screen that unloads in the middle does not cut it.
#include <utility>

#include "platform/games_service.h"

namespace platform {

void LocalGamesService::SyncSavedGame(SavedGameSync sync)
{
    auto steps = std::make_shared<SavedGameSync>(std::move(sync));
    OpenWithAutomaticConflictResolution(
        steps->filename, steps->source, steps->resolution,
        [this, steps](SavedGameStatus status, const SavedGameMetadata& game) {
            if (steps->opened) steps->opened(status, game);
            if (status != SavedGameStatus::Success) return;
            ReadBinaryData(game, [this, steps, game](SavedGameStatus readStatus, const SavedGameData& data) {
                std::optional<SavedGameCommit> commit;
                if (steps->read) commit = steps->read(readStatus, game, data);
                if (!commit) return;
                CommitUpdate(game, commit->update, std::move(commit->data),
                             [steps](SavedGameStatus commitStatus, const SavedGameMetadata& committed) {
                                 if (steps->committed) steps->committed(commitStatus, committed);
                             });
                KeepBeyondTheScreen();
            });
            KeepBeyondTheScreen();
        });
    KeepBeyondTheScreen();
}

void LocalGamesService::KeepBeyondTheScreen()
{
    if (!savedGameRequests.empty()) savedGameRequests.back().beyondTheScreen = true;
}

}  // namespace platform
