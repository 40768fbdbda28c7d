// key_controls.cpp: a key's tap lands on the ninja of its spot when that ninja is on its way, else on
// the spot where it strikes.
#include "battle/key_controls.h"

#include "battle/check_clicks.h"
#include "battle/ninja_script.h"
#include "engine/engine.h"
#include "engine/key_names.h"
#include "engine/object.h"
#include "engine/screen.h"
#include "engine/synthetic_input.h"
#include "game/object_names.h"

namespace game {

const std::array<KeyControls::Spot, 4> KeyControls::kSpots{{
    {"D", engine::keys::kPadLB, objects::kNinjaLL, {-330, 160}},
    {"F", engine::keys::kPadLT, objects::kNinjaLR, {-300, -35}},
    {"J", engine::keys::kPadRT, objects::kNinjaRL, {300, -35}},
    {"K", engine::keys::kPadRB, objects::kNinjaRR, {330, 160}},
}};

namespace {

engine::Vec2 CentreOf(const engine::GameObject& object) { return object.CanvasCentre(); }

}  // namespace

void KeyControls::Create()
{
    for (std::size_t i = 0; i < kSpots.size(); ++i) {
        engine::GameObject& ninja = Require(kSpots[i].ninja);
        ninjas[i] = &RequireOn<NinjaScript>(ninja);
        hitBoxes[i] = &RequireChild(ninja, 0);
    }
    helperHitBox = &Require(objects::kHelperHitBox);
    checkClicks = &Require<CheckClicks>(objects::kCanvas);
}

bool KeyControls::InView(engine::Vec2 point) const { return GetScreen().RootRect().Contains(point); }

std::optional<engine::Vec2> KeyControls::SpotPoint(std::size_t spot) const
{
    const NinjaScript& ninja = *ninjas[spot];
    const engine::Vec2 at = CentreOf(*hitBoxes[spot]);
    if (ninja.IsNinjaMoving && ninja.CanBeKilled() && InView(at)) return at;
    return kSpots[spot].strike;
}

void KeyControls::Update()
{
    if (GetInput().AnyKeyDown()) AnswerKeys();  // every control here answers a key
}

void KeyControls::AnswerKeys()
{
    const engine::Input& input = GetInput();
    engine::Engine& engine = GetEngine();
    const auto tap = [&engine](engine::Vec2 point) { engine::TouchCanvasPoint(engine, point, true, true, true); };
    // Back (Escape, the phone's Back key, a pad's B) pauses a battle and resumes it, as P does; a
    // screen that names its own way back (a lesson) takes it there instead.
    const bool back = GetScreen().BackOperations().empty() &&
                      (input.KeyDown(engine::keys::kEscape) || input.KeyDown(engine::keys::kPadB));
    const bool pauseKey = back || input.KeyDown("P") || input.KeyDown(engine::keys::kPadStart);
    if (checkClicks->IsGamePaused) {
        if (const auto resume = engine::ButtonCentre(engine, "Play"); pauseKey && resume && InView(*resume))
            tap(*resume);
        return;
    }
    if (pauseKey)
        if (const auto pause = engine::ButtonCentre(engine, "PauseGame"); pause && InView(*pause)) tap(*pause);
    for (std::size_t i = 0; i < kSpots.size(); ++i)
        if (input.KeyDown(kSpots[i].key) || input.KeyDown(kSpots[i].padButton))
            if (const auto point = SpotPoint(i)) tap(*point);
    const bool powerUp =
        input.KeyDown(engine::keys::kSpace) || input.KeyDown(engine::keys::kPadX) || input.KeyDown(engine::keys::kPadY);
    if (!powerUp) return;
    if (const engine::Vec2 helper = CentreOf(*helperHitBox); InView(helper)) tap(helper);
}

}  // namespace game
