// lesson_script.h: the one-ninja lesson that both mode lessons play on their "Scene": a silent count,
// one ninja, the instruction, the praise, a page put in place and the way out. Each lesson names its
// mode, its page and where touch-to-play leads.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "battle/battle_controller.h"
#include "battle/opening_count.h"
#include "engine/behaviour.h"
#include "engine/math.h"

namespace engine {
class ClipPlayer;
class GameObject;
class Text;
}  // namespace engine

namespace game {

/// One object of a lesson's page and the anchored position (reference units) the page puts it at.
struct PagePlace {
    const char* name;
    engine::Vec2 position;
};

/// What makes one lesson differ from the other.
struct LessonPlan {
    BattleMode mode;
    /// Written to "GameMode" at creation.
    const char* gameMode;
    /// The screen the touch-to-play control opens.
    const char* playScreen;
    /// The page, moved into place in this order two seconds after the kill.
    std::span<const PagePlace> page;
};

class LessonScript : public engine::Behaviour, public BattleController, private OpeningCount::Events {
public:
    /// Writes the lesson's "GameMode", finds the lesson objects and starts the silent two-second count.
    void Create() override;

    BattleMode Mode() const override { return plan.mode; }
    /// Credits a kill as the survival controller does, then praises it and starts the page.
    /// The lesson ninja calls it with (1, false).
    void IncreaseScore(std::int32_t score, bool isExtra) override;
    /// Sends the lesson ninja "NinjaRR" on its lesson leap; called once, when the count reaches 0.
    void NinjaAttack();
    /// Bound to the touch-to-play control: leaves for the lesson's screen. Writes no setting.
    void Play();

    /// Counts `countdownValue` down in 1-second game-time steps, silently; at exactly 0 it sends the
    /// ninja and shows the instruction. A value that misses 0 ends without acting. The creation
    /// routine starts it once, with 2: the lesson's silent opening count.
    engine::Sequence StartCountdown(float countdownValue);

protected:
    /// `plan` must outlive the lesson (the lessons keep theirs in static storage).
    explicit LessonScript(const LessonPlan& plan) : plan(plan) {}

private:
    /// Two seconds of praise, then the page; three seconds later the touch-to-play control.
    engine::Sequence ShowHelpers();
    /// The count met zero: the ninja and the instruction.
    void OnCountZero() override;

    const LessonPlan& plan;
    OpeningCount openingCount;  // silent
    engine::Text* scoreText = nullptr;
    engine::ClipPlayer* scorePulse = nullptr;
    engine::Text* countdownText = nullptr;
    engine::ClipPlayer* countdownPulse = nullptr;
    engine::GameObject* howToPlayBackground2 = nullptr;
    engine::GameObject* touchToPlay = nullptr;
    std::vector<engine::GameObject*> page;  // in the plan's order
};

}  // namespace game
