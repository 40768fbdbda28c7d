// leaderboard_script.h: our local games service's leaderboard screen: the best players, best first.
#pragma once

#include "engine/behaviour.h"

namespace game {

class LeaderboardScript : public engine::Behaviour {
public:
    /// Rows on the screen: "rank<N>", "name<N>" and "score<N>" for N from 1.
    static constexpr int kRows = 8;

    /// Fills the rows from the local leaderboard, shows who is signed in, plays the menu music.
    void Create() override;
    /// Escape (the phone's Back key) goes back, as the Back control does.
    void Update() override;

    /// Back to the main menu.
    void Back();
};

}  // namespace game
