// battle_state.h: a fingerprint of what a battle is, frame by frame, so that two runs that play
// alike give one value and a run that plays otherwise (another seed, a changed rule) gives another.
#pragma once

#include <cstdint>
#include <optional>

namespace engine {
class Screen;
}

namespace game {

/// FNV-1a 64 over the battle on `screen` as it stands: the controller's score, extra score, hearts,
/// pace and count and its generator; each ninja's kind, whether it is out, its hits left, its clip,
/// its clip time and its generator; the power-up's kind, clip, clip time and place. Nothing when the
/// screen carries no battle controller.
std::optional<std::uint64_t> BattleStateHash(const engine::Screen& screen);

/// The battle states of a run's frames folded into one value (frames on other screens add nothing).
class BattleStateFold {
public:
    /// Adds the state of the battle on `screen` now; a null screen or one without a battle adds nothing.
    void Add(const engine::Screen* screen);
    std::uint64_t Value() const { return value; }
    /// The frames that added a state.
    long Frames() const { return frames; }

private:
    std::uint64_t value = 0xCBF29CE484222325ull;
    long frames = 0;
};

}  // namespace game
