// battle_juice.h: what makes a battle feel alive without changing it: a floating "+1" where a kill
// scores and "+5" where a power-up is taken, a red flash when a strike lands, the samurai flinching.
// It only watches the battle's controller and actors, so it works on every battle screen alike.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/object.h"

#include "engine/skeleton_data.h"

namespace engine {
class GameObject;
class Image;
class Skeleton;
class Text;
}  // namespace engine

namespace game {

class BattleController;
class NinjaScript;

class BattleJuice : public engine::Behaviour {
public:
    /// Seconds a floating number rises and fades; the flash and the flinch.
    static constexpr float kPopupSeconds = 0.8f;
    static constexpr float kFlashSeconds = 0.3f;
    static constexpr float kFlinchSeconds = 0.25f;

    void Create() override;
    /// Compares the counts with the last frame's. A strike lands after the frame's routines (its
    /// animation ends), so its flash starts on the next frame.
    void Update() override;

    /// What the battle's controller counts; compared frame to frame.
    struct Counts {
        std::int32_t score = 0, extra = 0, hearts = 0;
    };

    /// Shows `text` rising from a canvas point, in `color`; the oldest number gives way when all are up.
    void Pop(engine::Vec2 canvasPoint, const std::string& text, engine::Color color);

private:
    struct Popup {
        engine::GameObject* object = nullptr;
        engine::Text* text = nullptr;
        engine::Vec2 start;
        float age = kPopupSeconds;  // done
        bool grown = false;         // its scale is 1 until it pops again
    };
    struct WatchedNinja {
        NinjaScript* ninja = nullptr;
        engine::Skeleton* skeleton = nullptr;
        engine::GameObject* hitBox = nullptr;
        /// Its skeleton's data and "die" in it, found again only when the data changes.
        const engine::SkeletonData* data = nullptr;
        const engine::SkeletonData::Animation* die = nullptr;
        std::uint32_t trackChanges = 0;  // the skeleton's, when it was last looked at
        bool dying = false;
        double dyingFor = 0;  // a dying ninja tapped again dies over, from the start
    };
    void Animate(float seconds);
    std::optional<Counts> CountsNow() const;
    engine::Vec2 Centre(const engine::GameObject& object) const;
    void KeepHelperPlace();
    engine::Vec2 HelperWas() const;

    BattleController* controller = nullptr;
    const engine::Behaviour* controllerBehaviour = nullptr;  // the same object
    std::vector<Popup> popups;
    std::vector<WatchedNinja> ninjas;
    engine::GameObject* helperHitBox = nullptr;
    engine::GameObject* scoreText = nullptr;
    engine::Image* flash = nullptr;
    engine::GameObject* samurai = nullptr;
    std::optional<Counts> last;
    /// The power-up's hit box and the objects above it, root first, and their rects and the view as
    /// the last frame left them: its place then is worked out only when a power-up is taken.
    std::vector<const engine::GameObject*> helperChain;
    std::vector<engine::RectTransform> helperWas;
    engine::Rect helperView;
    float flashAge = kFlashSeconds;
    float flinchAge = kFlinchSeconds;
};

}  // namespace game
