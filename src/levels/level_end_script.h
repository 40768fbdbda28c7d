// level_end_script.h: the level end screen's controller on "LevelEndScene": the result and its stars,
// the three buttons placed for a win or a loss, the rating prompt after certain won levels, and the
// ways on: replay, next level, the level select and the main menu.
#pragma once

#include "engine/behaviour.h"

namespace game {

class LevelEndScript : public engine::Behaviour {
public:
    /// Reads "CurrentLevelStars" (empty: the level was lost), plays or stops the music, shows
    /// "level failed" or "level completed" with the stars, places the buttons and, after a win, may
    /// open the rating prompt.
    void Create() override;

    /// The same level again; "CurrentLevelNumber" is left as it is.
    void Replay();
    /// The level after "CurrentLevelNumber": writes it, then opens the level battle.
    void NextLevel();
    void LevelsMenu();
    void Home();
    /// Opens the rating prompt after a won level 9, 20, 31 or 42, unless the player rated already.
    void ShowRatingPopup();
};

}  // namespace game
