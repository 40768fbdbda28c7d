// battle_field.cpp: the ninjas, the rope and the hearts as the battle controllers see them.
#include "battle/battle_field.h"

#include "battle/ninja_script.h"
#include "engine/behaviour.h"
#include "engine/clip.h"
#include "engine/components.h"
#include "engine/object.h"
#include "engine/skeleton.h"
#include "game/object_names.h"

namespace game {

// Looks up the battle's screen objects once, then lets a controller query and command them as a
// group. Find must run first, since the other methods follow its stored pointers without a null
// check. Whether a ninja is out is read from its own IsNinjaMoving at each call, so no copy here
// can go stale.
void BattleField::Find(const engine::Behaviour& controller)
{
    rope = RopeImages::Of(controller);
    heart2 = &controller.Require<engine::ClipPlayer>(objects::kHeart2);
    heart3 = &controller.Require<engine::ClipPlayer>(objects::kHeart3);
    for (std::size_t i = 0; i < spawnOrder.size(); ++i) {
        spawnOrder[i] = &controller.Require<NinjaScript>(objects::kNinjasInSpawnOrder[i]);
        sweepOrder[i] = &controller.Require<NinjaScript>(objects::kNinjasInSweepOrder[i]);
    }
}

void BattleField::MaySend(const std::vector<NinjaType>& kinds) const
{
    // Normal goes in first and is skipped below, so it is listed exactly once, even for {Normal}
    // alone.
    std::vector<std::string> skins{NinjaSkin(NinjaType::Normal)};  // a double-hit ninja's second look
    for (const NinjaType kind : kinds)
        if (kind != NinjaType::Normal) skins.emplace_back(NinjaSkin(kind));
    for (NinjaScript* ninja : spawnOrder)
        if (auto* skeleton = ninja->Object().Get<engine::Skeleton>()) skeleton->SetSkinsAhead(skins);
}

BattleField::Ninjas BattleField::IdleNinjas() const
{
    Ninjas idle;
    // Packed from the front: with only the second ninja out, index 1 is the third, so this order
    // decides whom a caller's random index picks.
    for (NinjaScript* ninja : spawnOrder)
        if (!ninja->IsNinjaMoving) idle.at[idle.count++] = ninja;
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
        ninja->StopAttack();
        ninja->PlayDyingAnimation();
    }
}

void BattleField::AddHealth(std::int32_t& hitsLeft) const
{
    // From 1, the count becomes 2, heart2 plays and the rope shows 2; from 3 it becomes 4, as
    // nothing here caps it.
    const std::int32_t before = hitsLeft++;
    if (before != 1 && before != 2) return;  // any other count changes only the counter
    (before == 1 ? heart2 : heart3)->Play(objects::kGainHealth);
    rope.Show(hitsLeft);
}

}  // namespace game
