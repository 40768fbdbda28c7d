// leaderboard_script.h: our local games service's leaderboard screen: the best players, best first.
#pragma once

#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "platform/leaderboard_file.h"

namespace game {

class LeaderboardScript : public engine::Behaviour {
public:
    /// Rows on the screen: "rank<N>", "name<N>" and "score<N>" for N from 1.
    static constexpr int kRows = 8;

    /// Asks the local leaderboard for the rows (filled when it answers), shows who is signed in, plays
    /// the menu music.
    void Create() override;
    /// Escape (the phone's Back key) goes back, as the Back control does.
    void Update() override;

    /// Back to the main menu.
    void Back();

private:
    void ShowRows(const std::vector<platform::LeaderboardEntry>& entries);

    std::string emptyText;  // the screen's "no scores yet" line, shown once the answer is empty
};

}  // namespace game
