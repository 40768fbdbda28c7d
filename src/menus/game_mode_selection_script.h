// game_mode_selection_script.h: the mode selection's controller: Survival or Levels, each through its
// lesson the first time, or back to the main menu.
#pragma once

#include "engine/behaviour.h"

namespace game {

class GameModeSelectionScript : public engine::Behaviour {
public:
    /// Shows the coins and plays or stops the menu music by the sound setting.
    void Create() override;

    /// The survival battle, or first its lesson (recorded in "ShowHowToPlay" before it opens).
    void Survival();
    /// The level select, or first the levels lesson (recorded in "ShowHowToPlayLevels").
    void Levels();
    void Back();
};

}  // namespace game
