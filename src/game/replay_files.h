// replay_files.h: where in the data folder the replays lie, spelled once for the recorder that
// writes them and the score screen that sends the best one with a new shared best.
#pragma once

#include <string_view>

namespace game {

/// The data folder's folder of replays, and the survival run that set the personal best.
inline constexpr const char* kReplaysFolder = "replays";
inline constexpr const char* kBestReplay = "best-survival.json";

/// A replay's `player` when the game's simulated player (`--bot`) played it; a person's has none.
inline constexpr const char* kSimulatedPlayer = "bot";

/// Whether a replay's text, as the recorder writes it, is of a battle the simulated player played.
/// (The text is compact JSON: the field's exact spelling cannot stand inside one of its strings.)
inline bool RecordedBySimulatedPlayer(std::string_view replayText)
{
    return replayText.find(R"("player":"bot")") != std::string_view::npos;
}

}  // namespace game
