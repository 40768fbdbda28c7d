// replay_budget.h: what a replay may cost to verify, bounded by what it holds before it plays: a run
// lasts about as long as its presses and its points account for, so a replay whose frames outrun
// them (a pause key and two hours of frames, say) is refused without playing a frame.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/replay.h"

namespace scored {

struct ReplayBudget {
    /// Frames any run may take besides its play: the battle's start, its last leaps, a pause.
    long baseFrames = 60 * 60;
    /// Frames each point claimed, and each press (tap, click or key), may account for.
    long framesPerPlay = 5 * 60;
};

/// The frames `replay` may hold for a raise to `claimed`: the budget's base, and its frames per play
/// for the fewer of its presses and the points claimed.
long FramesAllowed(const game::Replay& replay, std::int32_t claimed, const ReplayBudget& budget = {});
/// Nothing when `replay`'s frames are within `FramesAllowed`; otherwise the rule it breaks, for the 422.
std::optional<std::string> OverBudget(const game::Replay& replay, std::int32_t claimed,
                                      const ReplayBudget& budget = {});

}  // namespace scored
