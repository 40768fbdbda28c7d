// battle_test.cpp: the battle fixture's wiring and shortcuts.
#include "battle_test.h"

#include <algorithm>
#include <stdexcept>

#include "engine/engine.h"
#include "engine/headless/input_script.h"
#include "engine/object.h"
#include "game/settings_keys.h"

namespace battletest {

// The harness member is declared ahead of the two references, so its runtime already exists when
// they are bound to its services.
BattleTest::BattleTest(rgtest::HarnessOptions options)
    : h(std::move(options)), games(h.Runtime().Games()), ads(h.Runtime().Ads())
{
}

BattleTest::~BattleTest() = default;

void BattleTest::Boot(const std::string& screen, bool sound)
{
    // Written before the screen loads, so whatever reads the setting during loading sees this
    // value.
    h.Settings().SetInt(game::keys::kPlaySounds, sound ? 1 : 0);
    ASSERT_TRUE(h.Boot(screen));
}

// Steps until the callback comes, for at most 120 frames. The callback's own result is ignored:
// the service's state decides.
void BattleTest::SignIn()
{
    bool done = false;
    games.Authenticate([&done](bool) { done = true; });
    for (int frame = 0; frame < 120 && !done; ++frame) h.Step();
    ASSERT_TRUE(games.IsAuthenticated());
}

namespace {

/// The component, or an exception that fails the test (the screen may have changed under it).
template <class T>
T& Must(const rgtest::ScreenHarness& h, const std::string& object)
{
    T* found = h.Get<T>(object);
    // An ASSERT macro can only return from a void function, so a helper that owes its caller a
    // reference throws, and GoogleTest fails the test.
    if (!found) throw std::logic_error("no such component on " + object + " (is the battle screen still loaded?)");
    return *found;
}

}  // namespace

// These accessors look the component up anew on each call; a reference kept from one must not be
// used after the screen changes.
game::GameScript& BattleTest::Game() const { return Must<game::GameScript>(h, "Scene"); }
game::NinjaScript& BattleTest::Ninja(const std::string& name) const { return Must<game::NinjaScript>(h, name); }
game::CheckClicks& BattleTest::Clicks() const { return Must<game::CheckClicks>(h, "Canvas"); }
engine::ClipPlayer& BattleTest::Clip(const std::string& object) const { return Must<engine::ClipPlayer>(h, object); }
engine::Image& BattleTest::ImageOf(const std::string& object) const { return Must<engine::Image>(h, object); }
std::string BattleTest::TextOf(const std::string& object) const { return Must<engine::Text>(h, object).text; }

std::string BattleTest::MovingNinja() const
{
    // With several ninjas out at once, the first in this order is named.
    for (const char* name : {"NinjaRR", "NinjaRL", "NinjaLR", "NinjaLL"})
        if (Ninja(name).IsNinjaMoving) return name;
    return {};
}

engine::Vec2 BattleTest::CentreOf(const std::string& object) const
{
    const engine::GameObject* o = h.Find(object);
    if (!o) throw std::logic_error("no object " + object);
    // The rect's centre is in the object's own space; the matrix carries it to the canvas, where
    // taps are given.
    return o->CanvasMatrix().Apply(o->LocalRect().Center());
}

int BattleTest::SoundsPlayed(const std::string& name)
{
    // The history is not reset here, so the sounds of one step are the difference between two
    // readings.
    const auto& history = h.Host().audio.History();
    return static_cast<int>(
        std::count_if(history.begin(), history.end(), [&](const auto& p) { return p.name == name; }));
}

}  // namespace battletest
