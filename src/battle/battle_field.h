// battle_field.h: the screen objects that a spawning battle controller drives (the four ninjas, the
// rope, the hearts that come back), with the operations the survival and level battles share.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "battle/ninja_type.h"
#include "battle/rope_display.h"

namespace engine {
class Behaviour;
class ClipPlayer;
}  // namespace engine

namespace game {

class NinjaScript;

class BattleField {
public:
    /// Finds the objects on the screen of `controller`; call from its creation routine.
    void Find(const engine::Behaviour& controller);

    /// The kinds this battle may send: the ninjas' pictures read ahead are those of their skins alone.
    void MaySend(const std::vector<NinjaType>& kinds) const;
    /// Some of the four ninjas, in a list of its own room (no allocation a leap).
    struct Ninjas {
        std::array<NinjaScript*, 4> at{};
        std::size_t count = 0;
        bool empty() const { return count == 0; }
        std::size_t size() const { return count; }
        NinjaScript* operator[](std::size_t i) const { return at[i]; }
    };
    /// The ninjas at rest, in the spawner's order ("NinjaRR", "NinjaRL", "NinjaLR", "NinjaLL").
    Ninjas IdleNinjas() const;
    /// True when any ninja is out.
    bool AnyNinjaMoving() const;
    /// Stops every moving ninja's attack and plays its death ("NinjaRL", "NinjaRR", "NinjaLR", "NinjaLL").
    void KillAllEnemies() const;
    /// One heart back: raises `hitsLeft`; from 1 or 2 the heart's clip plays and the rope mends a step.
    void AddHealth(std::int32_t& hitsLeft) const;

private:
    RopeImages rope;
    engine::ClipPlayer* heart2 = nullptr;
    engine::ClipPlayer* heart3 = nullptr;
    std::array<NinjaScript*, 4> spawnOrder{};
    std::array<NinjaScript*, 4> sweepOrder{};
};

}  // namespace game
