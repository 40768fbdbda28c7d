// simulated_player.cpp: picks its target the way a sharp player would, and taps the target's hit box.
#include "battle/simulated_player.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "battle/key_controls.h"
#include "battle/ninja_script.h"
#include "engine/clip.h"
#include "engine/engine.h"
#include "engine/key_names.h"
#include "engine/object.h"
#include "engine/screen.h"
#include "engine/synthetic_input.h"
#include "game/object_names.h"

namespace game {

namespace {

/// The rating prompt's dismiss operation.
constexpr const char* kPromptClose = "Hide";

// A person, as measured reaction times go: a choice among four spots spreads about a quarter of the
// median either way (log-normal), now and then a tap comes late (a blink, a look at the score), and
// nobody reacts to a leap faster than a tenth of a second.
constexpr double kReactionSpread = 0.25;
constexpr double kFastestReaction = 0.1;
constexpr double kLateChance = 0.05;
constexpr double kLateLeast = 0.15, kLateMost = 0.5;
// The next tap after one on another ninja: the other thumb is half ready.
constexpr double kGapShare = 0.5, kGapSpread = 0.3, kShortestGap = 0.09;
// A repeat on the same ninja (its second cut, or again after a miss).
constexpr double kRepeatMedian = 0.22, kRepeatSpread = 0.3;
// Where the finger lands: around the middle of the figure, a third of its half-size either way, always
// on it; one tap in thirty lands just beside it.
constexpr double kTapSpread = 0.3, kTapReach = 0.92;
constexpr double kMissChance = 1.0 / 30;

/// Game seconds until the ninja's strike; negative once it has begun.
double TimeToStrike(const engine::ClipPlayer& clip)
{
    const engine::ClipData* data = clip.CurrentData();
    if (!data) return 0;
    for (const auto& event : data->events)
        if (event.operation == "PlayAttackAnimation") return event.time - clip.ClipTime();
    return std::numeric_limits<double>::max();  // a lesson leap never strikes
}

std::optional<engine::Vec2> InReach(const engine::GameObject& box)
{
    const engine::Vec2 centre = box.CanvasCentre();
    if (!box.GetScreen().RootRect().Contains(centre)) return std::nullopt;
    return centre;
}

}  // namespace

SimulatedPlayer::PersonState::PersonState(double medianReactionSeconds, std::uint64_t seed)
    : random(seed), medianReaction(medianReactionSeconds)
{
    leapSeen.fill(-1);
}

double SimulatedPlayer::PersonState::Draw(double median, double spread)
{
    return median * std::exp(spread * std::normal_distribution<double>(0, 1)(random));
}

double SimulatedPlayer::PersonState::Reaction()
{
    double drawn = std::max(kFastestReaction, Draw(medianReaction, kReactionSpread));
    if (std::uniform_real_distribution<double>(0, 1)(random) < kLateChance)
        drawn += std::uniform_real_distribution<double>(kLateLeast, kLateMost)(random);
    return drawn;
}

SimulatedPlayer SimulatedPlayer::Person(double medianReactionSeconds, std::uint64_t seed, PlayerHands hands)
{
    SimulatedPlayer player(medianReactionSeconds, false, hands);
    player.person.emplace(medianReactionSeconds, seed);
    return player;
}

bool SimulatedPlayer::Look(engine::Engine& engine)
{
    engine::Screen& screen = *engine.CurrentScreen();
    for (std::size_t i = 0; i < attackers.size(); ++i) {
        const std::string name = objects::kNinjasInSweepOrder[i];
        engine::GameObject* object = screen.Find(name);
        if (!object || !object->Get<NinjaScript>()) return false;
        const char* key = nullptr;
        for (const auto& spot : KeyControls::kSpots)
            if (name == spot.ninja) key = spot.key;
        attackers[i] = {object->Get<NinjaScript>(), object->Get<engine::ClipPlayer>(), screen.Find(name + "Hitbox"),
                        key};
    }
    engine::GameObject* helper = screen.Find(objects::kHelper);
    helperRise = helper ? helper->Get<engine::ClipPlayer>() : nullptr;
    helperHitBox = screen.Find(objects::kHelperHitBox);
    return true;
}

bool SimulatedPlayer::ClosePrompt(engine::Engine& engine)
{
    const auto close = engine::ButtonCentre(engine, kPromptClose);
    if (!close || !engine::kCanvasRect.Contains(*close)) return false;  // closed prompts wait out of view
    engine::TouchCanvasPoint(engine, *close, true, true);
    ++taps;
    return true;
}

bool SimulatedPlayer::Ready(std::size_t index, const NinjaScript& ninja, bool inReach, double now)
{
    // The second cut of a double-hit ninja follows the first quickly; any other tap needs a reaction.
    const bool followUp = &ninja == lastTarget && ninja.Kind() == NinjaType::DoubleHit && ninja.HitsCountLeft() == 1;
    if (!person) {
        if (now - ninja.AttackStartTime() < reaction) return false;
        return now - lastTap >= (followUp ? kFollowUpSeconds : reaction);
    }
    // A person answers a leap once it is in sight: the reaction runs from there.
    if (person->leapSeen[index] != ninja.AttackStartTime()) {
        if (!inReach) return false;
        person->leapSeen[index] = ninja.AttackStartTime();
        person->due[index] = now + person->Reaction();
    }
    if (now < person->due[index]) return false;
    return &ninja == lastTarget || now - lastTap >= person->nextGap;
}

void SimulatedPlayer::Press(engine::Engine& engine, const engine::GameObject& box, const char* key)
{
    if (hands == PlayerHands::Keys) {
        engine.GetInput().Push({engine::InputEvent::Kind::KeyDown, 0, {}, key});
        return;
    }
    engine::Vec2 point = box.CanvasCentre();
    if (person) {
        const engine::Rect bounds = box.CanvasBounds();
        std::normal_distribution<double> across(0, kTapSpread);
        double dx = std::clamp(across(person->random), -kTapReach, kTapReach);
        double dy = std::clamp(across(person->random), -kTapReach, kTapReach);
        if (std::uniform_real_distribution<double>(0, 1)(person->random) < kMissChance) {
            // Just beside the figure, on the side the finger was already off the middle.
            const double beside = std::uniform_real_distribution<double>(1.1, 1.5)(person->random);
            (std::fabs(dx) > std::fabs(dy) ? dx : dy) = std::copysign(beside, dx + dy);
        }
        // A touch screen reports whole pixels (at the reference size, whole units).
        point.x = std::round(point.x + static_cast<float>(dx * bounds.Width() / 2));
        point.y = std::round(point.y + static_cast<float>(dy * bounds.Height() / 2));
    }
    engine::TouchCanvasPoint(engine, point, true, true);
}

void SimulatedPlayer::BeforeFrame(engine::Engine& engine)
{
    if (!engine.CurrentScreen() || engine.Overlay()) return;
    if (engine.ScreenLoads() != screenLoads) {
        screenLoads = engine.ScreenLoads();
        lastTap = -1e9;
        lastTarget = nullptr;
        if (person) {
            person->leapSeen.fill(-1);
            person->helperSeen = false;
        }
        battle = Look(engine);
    }
    const double now = engine.GetTime().gameTime;
    if (!battle) {
        if (now - lastTap >= reaction && ClosePrompt(engine)) lastTap = now;
        return;
    }
    if (now - lastTap < (person ? kShortestGap : kFollowUpSeconds)) return;
    LookAndTap(engine, now);
}

void SimulatedPlayer::LookAndTap(engine::Engine& engine, double now)
{
    const Attacker* chosen = nullptr;
    double nearest = std::numeric_limits<double>::infinity();  // a lesson leap, which never strikes, still counts
    bool ninjaWaits = false;
    for (std::size_t i = 0; i < attackers.size(); ++i) {
        const Attacker& a = attackers[i];
        const NinjaScript& ninja = *a.ninja;
        if (!ninja.IsNinjaMoving || !ninja.CanBeKilled()) continue;
        if (ninja.Kind() == NinjaType::Friendly && !careless) continue;  // it never strikes; a tap costs a star
        if (!a.clip || !a.clip->IsPlaying()) continue;                   // dying, not attacking
        ninjaWaits = true;
        const bool inReach = a.hitBox && InReach(*a.hitBox);
        if (!Ready(i, ninja, inReach, now)) continue;
        const double strike = TimeToStrike(*a.clip);
        if (inReach && strike < nearest) {
            nearest = strike;
            chosen = &a;
        }
    }
    if (chosen) {
        Press(engine, *chosen->hitBox, chosen->key);
        if (person) {
            // Should it live on (a second cut due, or a miss), the finger comes back to it soon.
            const auto index = static_cast<std::size_t>(chosen - attackers.data());
            person->due[index] = now + std::max(kShortestGap, person->Draw(kRepeatMedian, kRepeatSpread));
            person->nextGap = std::max(kShortestGap, person->Draw(kGapShare * person->medianReaction, kGapSpread));
        }
        lastTap = now;
        lastTarget = chosen->ninja;
        ++taps;
        return;
    }
    const bool helperRising = helperHitBox && helperRise && helperRise->IsPlaying();
    if (person && helperRising && !std::exchange(person->helperSeen, true))
        person->helperDue = now + person->Reaction();
    if (person && !helperRising) person->helperSeen = false;
    const bool helperReady = person ? helperRising && now >= person->helperDue : now - lastTap >= reaction;
    if (ninjaWaits || !helperRising || !helperReady || !InReach(*helperHitBox)) return;
    Press(engine, *helperHitBox, engine::keys::kSpace);
    lastTap = now;
    lastTarget = nullptr;
    ++taps;
}

}  // namespace game
