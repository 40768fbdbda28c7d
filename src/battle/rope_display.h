// rope_display.h: which of the three rope images shows for the hearts left.
#pragma once

#include <cstdint>

#include "engine/components.h"

namespace game {

/// The three rope images of a battle screen: whole, worn, badly worn.
struct RopeImages {
    engine::Image* mainRope = nullptr;
    engine::Image* wornRope1 = nullptr;
    engine::Image* wornRope2 = nullptr;

    /// 3 hearts show the whole rope, 2 the worn one, 1 the badly worn one; 0 shows none.
    void Show(std::int32_t hitsLeft) const
    {
        mainRope->enabled = hitsLeft == 3;
        wornRope1->enabled = hitsLeft == 2;
        wornRope2->enabled = hitsLeft == 1;
    }
};

}  // namespace game
