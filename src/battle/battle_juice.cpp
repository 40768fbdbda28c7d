// battle_juice.cpp: each frame, the controller's counts are compared with the last frame's; a kill's
// place is the ninja that began to die, a power-up's the place the helper was tapped.
#include "battle/battle_juice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <string>
#include <string_view>

#include "battle/battle_controller.h"
#include "battle/ninja_script.h"
#include "engine/components.h"
#include "engine/object.h"
#include "engine/screen.h"
#include "engine/skeleton.h"
#include "engine/time.h"
#include "game/object_names.h"

namespace game {

namespace {

constexpr engine::Color kGold{1, 0.86f, 0.35f, 1};
constexpr engine::Color kHeartRed{1, 0.42f, 0.42f, 1};
constexpr float kRise = 140;  // reference units a number rises
constexpr float kFlashAlpha = 0.32f;

}  // namespace

std::optional<BattleJuice::Counts> BattleJuice::CountsNow() const
{
    // A controller stopped for a missing object counts no more.
    if (!controller || !controllerBehaviour->enabled) return std::nullopt;
    return Counts{controller->Score, controller->ExtraScore, controller->HitsLeft};
}

void BattleJuice::Create()
{
    for (const auto& child : Object().Children())
        if (auto* text = child->Get<engine::Text>()) {
            child->SetActive(false);
            popups.push_back({child.get(), text, {}, kPopupSeconds});
        }
    flash = &Require<engine::Image>(objects::kStrikeFlash);
    flash->color.a = 0;
    samurai = &Require(objects::kSamurai);
    scoreText = &Require(objects::kScoreText);
    helperHitBox = &Require(objects::kHelperHitBox);
    // A screen's objects stay as they are built: the controller is found once.
    engine::GameObject* scene = Find(objects::kScene);
    controller = scene ? scene->Get<BattleController>() : nullptr;
    controllerBehaviour = dynamic_cast<const engine::Behaviour*>(controller);
    last = CountsNow();  // the controller, earlier on the screen, has made its start
    for (const engine::GameObject* o = helperHitBox; o; o = o->Parent()) helperChain.insert(helperChain.begin(), o);
    helperWas.resize(helperChain.size());
    KeepHelperPlace();
    for (const char* name : objects::kNinjasInSpawnOrder) {
        engine::GameObject& ninja = Require(name);
        WatchedNinja watched;
        watched.ninja = &RequireOn<NinjaScript>(ninja);
        watched.skeleton = &RequireOn<engine::Skeleton>(ninja);
        watched.hitBox = &RequireChild(ninja, 0);
        ninjas.push_back(watched);
    }
}

engine::Vec2 BattleJuice::Centre(const engine::GameObject& object) const { return object.CanvasCentre(); }

void BattleJuice::KeepHelperPlace()
{
    // A copy of a few rects a frame costs less than laying out the flying power-up each frame.
    for (std::size_t i = 0; i < helperChain.size(); ++i) helperWas[i] = helperChain[i]->rect;
    helperView = GetScreen().RootRect();
}

engine::Vec2 BattleJuice::HelperWas() const { return engine::GameObject::CanvasCentreOf(helperWas, helperView); }

void BattleJuice::Pop(engine::Vec2 point, const std::string& text, engine::Color color)
{
    if (popups.empty()) return;
    // A free one, else the one nearest its end.
    Popup& popup =
        *std::max_element(popups.begin(), popups.end(), [](const Popup& a, const Popup& b) { return a.age < b.age; });
    popup.start = point;
    popup.age = 0;
    popup.grown = false;
    popup.text->text = text;
    popup.text->color = color;
    popup.object->SetActive(true);
    popup.object->SetAnchoredPosition(point);
}

void BattleJuice::Update()
{
    const std::optional<Counts> now = CountsNow();
    std::array<engine::Vec2, std::size(objects::kNinjasInSpawnOrder)> deaths;  // no allocation a kill
    std::size_t deathCount = 0;
    for (WatchedNinja& watched : ninjas) {
        const engine::Skeleton& skeleton = *watched.skeleton;
        // One that was not dying, whose track was not set since, is not dying now.
        if (!watched.dying && skeleton.TrackChanges() == watched.trackChanges) continue;
        watched.trackChanges = skeleton.TrackChanges();
        if (skeleton.Data() != watched.data) {
            watched.data = skeleton.Data();
            watched.die = watched.data ? watched.data->FindAnimation("die") : nullptr;
        }
        // The animation itself, not its name, is compared: most frames no ninja dies.
        const bool dying = watched.die && skeleton.Plays(*watched.die);
        const double dyingFor = dying ? skeleton.TrackTime() : 0;
        const bool began = dying && (!watched.dying || dyingFor < watched.dyingFor);
        if (began && watched.ninja->Kind() != NinjaType::Friendly && deathCount < deaths.size())
            deaths[deathCount++] = Centre(*watched.hitBox);
        watched.dying = dying;
        watched.dyingFor = dyingFor;
    }
    if (now && last) {
        for (std::int32_t i = 0; i < now->score - last->score; ++i)
            Pop(i < static_cast<std::int32_t>(deathCount) ? deaths[static_cast<std::size_t>(i)] : Centre(*scoreText),
                "+1", kGold);
        if (now->extra > last->extra) {
            std::string gained = "+";
            gained += std::to_string(now->extra - last->extra);
            Pop(HelperWas(), gained, kGold);
        }
        if (now->hearts > last->hearts) Pop(HelperWas(), "+1", kHeartRed);
        if (now->hearts < last->hearts) {
            flashAge = 0;
            if (now->hearts > 0) flinchAge = 0;  // the last heart is the fall's to show
        }
    }
    last = now;
    KeepHelperPlace();
    Animate(static_cast<float>(GetTime().deltaTime));
}

void BattleJuice::Animate(float seconds)
{
    for (Popup& popup : popups) {
        if (popup.age >= kPopupSeconds) continue;
        popup.age = std::min(kPopupSeconds, popup.age + seconds);
        const float t = popup.age / kPopupSeconds;
        const float eased = 1 - (1 - t) * (1 - t);
        popup.object->SetAnchoredPosition({popup.start.x, popup.start.y + kRise * eased});
        // Grown, it stays at 1 for the rest of its rise: written once, not every frame.
        if (!popup.grown) {
            const float grow = t < 0.15f ? 0.6f + 0.4f * t / 0.15f : 1.0f;
            popup.object->SetScale({grow, grow});
            popup.grown = t >= 0.15f;
        }
        popup.text->color.a = t < 0.6f ? 1.0f : 1 - (t - 0.6f) / 0.4f;
        if (popup.age >= kPopupSeconds) popup.object->SetActive(false);
    }
    if (flashAge < kFlashSeconds) {
        flashAge = std::min(kFlashSeconds, flashAge + seconds);
        flash->color.a = kFlashAlpha * (1 - flashAge / kFlashSeconds);
    }
    if (flinchAge < kFlinchSeconds) {
        flinchAge = std::min(kFlinchSeconds, flinchAge + seconds);
        // Knocked back and squashed at once, then easing upright again.
        const float left = 1 - flinchAge / kFlinchSeconds;
        // He faces left at rest, so leaning back is clockwise until a tap turns him right.
        const float facing = std::abs(samurai->rect.rotationY) > 90 ? 1.0f : -1.0f;
        samurai->SetRotation(7 * left * facing * std::sin(flinchAge / kFlinchSeconds * 3.14159265f * 2.5f));
        samurai->SetScale({1 + 0.05f * left, 1 - 0.08f * left});
    }
}

}  // namespace game
