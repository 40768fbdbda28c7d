// rope_display.h: which of the three rope images shows for the hearts left.
#pragma once

#include <cstdint>

#include "engine/behaviour.h"
#include "engine/components.h"
#include "game/object_names.h"

namespace game {

/// The three rope images of a battle screen: whole, worn, badly worn.
struct RopeImages {
    engine::Image* mainRope = nullptr;
    engine::Image* wornRope1 = nullptr;
    engine::Image* wornRope2 = nullptr;

    /// The rope images of the screen of `behaviour`, which needs them.
    static RopeImages Of(const engine::Behaviour& behaviour)
    {
        return {&behaviour.Require<engine::Image>(objects::kRope),
                &behaviour.Require<engine::Image>(objects::kWornRope1),
                &behaviour.Require<engine::Image>(objects::kWornRope2)};
    }

    /// 3 hearts show the whole rope, 2 the worn one, 1 the badly worn one; 0 shows none.
    void Show(std::int32_t hitsLeft) const
    {
        mainRope->enabled = hitsLeft == 3;
        wornRope1->enabled = hitsLeft == 2;
        wornRope2->enabled = hitsLeft == 1;
    }
};

}  // namespace game
