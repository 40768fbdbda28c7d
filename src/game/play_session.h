// play_session.h: what one run of the game remembers across its screens without the settings store:
// how much of its playing time the saved game has been credited with already, and whether the
// battle just ended raised the best score.
#pragma once

#include <string>

namespace game {

/// Made once per run by the runtime and offered to behaviours as an engine service.
struct PlaySession {
    /// Real seconds of this run (the engine's clock) already added to the saved game's played time.
    double playedTimeCounted = 0;
    /// The survival run that just ended beat the stored best (a tie does not); the score screen
    /// celebrates it once, and the replay recorder keeps that run's replay as the best.
    bool runSetNewBest = false;
    /// The replay of the run that last set a new best, as the recorder wrote it: its file may still be
    /// on its way to disk when the score screen sends the raise.
    std::string newBestReplay;
};

}  // namespace game
