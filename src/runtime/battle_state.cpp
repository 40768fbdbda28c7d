// battle_state.cpp: the battle's state read through the actors' public faces, hashed byte by byte.
#include "runtime/battle_state.h"

#include <cstring>
#include <string>
#include <type_traits>

#include "battle/battle_controller.h"
#include "battle/game_script.h"
#include "battle/helper_script.h"
#include "battle/ninja_script.h"
#include "engine/clip.h"
#include "engine/object.h"
#include "engine/screen.h"
#include "game/object_names.h"
#include "levels/game_level_script.h"

namespace game {

namespace {

// Folds what it is fed into one 64-bit number, in call order, with nothing marking where one value
// ends and the next begins. Adding, dropping or reordering an Add call below therefore changes the
// hashes, even for an unchanged battle.
class Fnv {
public:
    // Passing an earlier Value() as the start continues that hash as if all the bytes had come in
    // one run.
    explicit Fnv(std::uint64_t start = 0xCBF29CE484222325ull) : hash(start) {}
    void Bytes(const void* data, std::size_t size)
    {
        const auto* byte = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) hash = (hash ^ byte[i]) * 0x100000001B3ull;
    }
    template <class T>
    void Add(T value)
    {
        // Only plain scalars get in: a struct's padding bytes or a pointer's address could differ
        // between two equal battles.
        static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>);
        Bytes(&value, sizeof value);
    }
    void Add(const std::string& text)
    {
        // The length goes first, so "ab" then "c" feeds other bytes than "a" then "bc".
        Add(static_cast<std::uint64_t>(text.size()));  // the same bytes on 32-bit targets (wasm) as on 64
        Bytes(text.data(), text.size());
    }
    std::uint64_t Value() const { return hash; }

private:
    std::uint64_t hash;
};

BattleController* ControllerOf(const engine::Screen& screen)
{
    engine::GameObject* scene = screen.Find(objects::kScene);
    return scene ? scene->Get<BattleController>() : nullptr;
}

// The clip an object plays and how far into it, or a mark that it plays none.
void AddClip(Fnv& fnv, const engine::GameObject& object)
{
    const auto* player = object.Get<engine::ClipPlayer>();
    // A missing player and a stopped one both add a single false byte, so the two hash alike.
    fnv.Add(player && player->IsPlaying());
    if (!player || !player->IsPlaying()) return;
    fnv.Add(player->CurrentClip());
    fnv.Add(player->ClipTime());
}

}  // namespace

std::optional<std::uint64_t> BattleStateHash(const engine::Screen& screen)
{
    const BattleController* controller = ControllerOf(screen);
    if (!controller) return std::nullopt;
    Fnv fnv;
    fnv.Add(controller->Mode());
    fnv.Add(controller->Score);
    fnv.Add(controller->ExtraScore);
    fnv.Add(controller->HitsLeft);
    fnv.Add(controller->RepeatTime);
    fnv.Add(controller->CurrentCountdown());
    // The generators of the two controllers that draw; the lessons draw nothing.
    if (const auto* survival = dynamic_cast<const GameScript*>(controller)) fnv.Add(survival->random.State());
    if (const auto* level = dynamic_cast<const GameLevelScript*>(controller)) fnv.Add(level->random.State());
    // The fixed list of names sets the order in which the ninjas are hashed.
    for (const char* name : objects::kNinjasInSpawnOrder) {
        const engine::GameObject* object = screen.Find(name);
        const auto* ninja = object ? object->Get<NinjaScript>() : nullptr;
        // The flag goes in for an absent ninja too; without it, the same fields coming from the
        // first or from the second name in the list would feed identical bytes.
        fnv.Add(ninja != nullptr);
        if (!ninja) continue;
        fnv.Add(ninja->Kind());
        fnv.Add(ninja->IsNinjaMoving);
        fnv.Add(ninja->HitsCountLeft());
        fnv.Add(ninja->RandomState());
        AddClip(fnv, *object);
    }
    const engine::GameObject* helperObject = screen.Find(objects::kHelper);
    const auto* helper = helperObject ? helperObject->Get<HelperScript>() : nullptr;
    fnv.Add(helper != nullptr);
    if (helper) {
        fnv.Add(helper->HelperType);
        // The coordinates go in bit for bit, without rounding, so the smallest drift in place
        // shows.
        fnv.Add(helperObject->rect.anchoredPosition.x);
        fnv.Add(helperObject->rect.anchoredPosition.y);
        AddClip(fnv, *helperObject);
    }
    return fnv.Value();
}

void BattleStateFold::Add(const engine::Screen* screen)
{
    if (!screen) return;
    const auto state = BattleStateHash(*screen);
    if (!state) return;
    // The fold so far is the start and this frame's eight hash bytes go on top, so order counts:
    // state A then B feeds other bytes than B then A.
    Fnv fnv(value);
    fnv.Add(*state);
    value = fnv.Value();
    ++frames;
}

}  // namespace game
