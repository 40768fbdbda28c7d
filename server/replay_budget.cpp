// replay_budget.cpp: presses counted from the replay's own inputs; the claim is the request's.
#include "replay_budget.h"

#include <algorithm>

namespace scored {

namespace {

long Presses(const game::Replay& replay)
{
    using Kind = engine::InputEvent::Kind;
    return static_cast<long>(std::count_if(replay.input.begin(), replay.input.end(), [](const game::ReplayInput& in) {
        // Focus and view entries are skipped whatever their kind, and releases are not counted, so
        // a tap or key press counts once.
        return !in.focus && !in.view &&
               (in.kind == Kind::TouchDown || in.kind == Kind::MouseDown || in.kind == Kind::KeyDown);
    }));
}

}  // namespace

long FramesAllowed(const game::Replay& replay, std::int32_t claimed, const ReplayBudget& budget)
{
    // A negative claim counts as 0, leaving only the base. With the default budget, 10 presses and
    // a claim of 4 give 4 plays: 3600 + 300 * 4 = 4800 frames.
    const long plays = std::min<long>(Presses(replay), std::max<std::int32_t>(claimed, 0));
    return budget.baseFrames + budget.framesPerPlay * plays;
}

std::optional<std::string> OverBudget(const game::Replay& replay, std::int32_t claimed, const ReplayBudget& budget)
{
    const long allowed = FramesAllowed(replay, claimed, budget);
    // The bound is inclusive: a replay of exactly `allowed` frames passes.
    if (replay.frames <= allowed) return std::nullopt;
    // The closing words are fixed text restating the default budget, so they must change along
    // with it.
    return "the replay's frames outrun its play: " + std::to_string(replay.frames) + " frames for " +
           std::to_string(Presses(replay)) + " presses and a claim of " + std::to_string(claimed) + " (at most " +
           std::to_string(allowed) + ": a minute, and five seconds a press and a point)";
}

}  // namespace scored
