// battle_test.h: a survival screen on the headless engine, with our games service and house ads.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "battle/check_clicks.h"
#include "battle/game_script.h"
#include "battle/helper_script.h"
#include "battle/ninja_script.h"
#include "battle/samurai_script.h"
#include "engine/clip.h"
#include "engine/components.h"
#include "engine/skeleton.h"
#include "platform/ad_network.h"
#include "platform/games_service.h"
#include "support/screen_harness.h"

namespace battletest {

/// Harness options with one value changed from the defaults.
inline rgtest::HarnessOptions WithSeed(std::uint64_t seed)
{
    rgtest::HarnessOptions options;
    options.seed = seed;
    return options;
}
inline rgtest::HarnessOptions WithMaxFrameSeconds(double seconds)
{
    rgtest::HarnessOptions options;
    options.maxDeltaTime = seconds;
    return options;
}

class BattleTest : public testing::Test {
protected:
    explicit BattleTest(rgtest::HarnessOptions options = {});
    ~BattleTest() override;

    /// Loads `screen` with sound on (so the sounds can be read) unless told otherwise.
    void Boot(const std::string& screen = "SampleScene", bool sound = true);
    /// Signs in to the games service and waits until it is done.
    void SignIn();

    game::GameScript& Game() const;
    game::NinjaScript& Ninja(const std::string& name) const;
    game::CheckClicks& Clicks() const;
    engine::ClipPlayer& Clip(const std::string& object) const;
    engine::Image& ImageOf(const std::string& object) const;
    std::string TextOf(const std::string& object) const;
    /// The ninja whose attack has begun, or "" when none is moving.
    std::string MovingNinja() const;
    /// The centre of an object's rect on the canvas, as it stands now.
    engine::Vec2 CentreOf(const std::string& object) const;
    /// Sounds started since the engine was made, by name.
    int SoundsPlayed(const std::string& name);

    rgtest::ScreenHarness h;
    /// The run's own services, as a player's battle has them.
    platform::LocalGamesService& games;
    platform::HouseAdNetwork& ads;
};

}  // namespace battletest
