// battle_field.cpp: the ninjas, the rope and the hearts as the battle controllers see them.
#include "battle/battle_field.h"

#include "battle/ninja_script.h"
#include "engine/behaviour.h"
#include "engine/clip.h"
#include "engine/components.h"
#include "engine/object.h"
#include "engine/screen.h"
#include "game/object_names.h"

namespace game {

void BattleField::Find(const engine::Behaviour& controller)
{
    const engine::Screen& screen = controller.GetScreen();
    rope = {screen.Find(objects::kRope)->Get<engine::Image>(), screen.Find(objects::kWornRope1)->Get<engine::Image>(),
            screen.Find(objects::kWornRope2)->Get<engine::Image>()};
    heart2 = screen.Find(objects::kHeart2)->Get<engine::ClipPlayer>();
    heart3 = screen.Find(objects::kHeart3)->Get<engine::ClipPlayer>();
    for (std::size_t i = 0; i < spawnOrder.size(); ++i) {
        spawnOrder[i] = screen.Find(objects::kNinjasInSpawnOrder[i])->Get<NinjaScript>();
        sweepOrder[i] = screen.Find(objects::kNinjasInSweepOrder[i])->Get<NinjaScript>();
    }
}

std::vector<NinjaScript*> BattleField::IdleNinjas() const
{
    std::vector<NinjaScript*> idle;
    for (NinjaScript* ninja : spawnOrder)
        if (!ninja->IsNinjaMoving) idle.push_back(ninja);
    return idle;
}

bool BattleField::AnyNinjaMoving() const
{
    for (const NinjaScript* ninja : sweepOrder)
        if (ninja->IsNinjaMoving) return true;
    return false;
}

void BattleField::KillAllEnemies() const
{
    for (NinjaScript* ninja : sweepOrder) {
        if (!ninja->IsNinjaMoving) continue;
        ninja->Object().Get<engine::ClipPlayer>()->Stop();
        ninja->PlayDyingAnimation();
    }
}

void BattleField::AddHealth(std::int32_t& hitsLeft) const
{
    const std::int32_t before = hitsLeft++;
    if (before != 1 && before != 2) return;  // any other count changes only the counter
    (before == 1 ? heart2 : heart3)->Play(objects::kGainHealth);
    rope.Show(hitsLeft);
}

}  // namespace game
