// replay_files.h: where in the data folder the replays lie, spelled once for the recorder that
// writes them and the score screen that sends the best one with a new shared best.
#pragma once

namespace game {

/// The data folder's folder of replays, and the survival run that set the personal best.
inline constexpr const char* kReplaysFolder = "replays";
inline constexpr const char* kBestReplay = "best-survival.json";

}  // namespace game
