// game_harness.h: the real game on the headless engine for menu and lesson tests, through the game
// runtime a player's run uses, with taps on controls by operation.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/headless/input_script.h"
#include "engine/settings.h"
#include "platform/games_service.h"
#include "support/screen_harness.h"

namespace rgtest {

/// A signed-out player: every sign-in fails.
inline HarnessOptions SignedOut()
{
    HarnessOptions options;
    options.signedOut = true;
    return options;
}

/// The leaderboard as the game reads it: asked, then answered on the next frame (after the wait, if
/// another process held the file).
inline std::vector<platform::LeaderboardEntry> TopScores(ScreenHarness& screens, platform::LocalGamesService& games,
                                                         const std::string& leaderboardId, int limit = 10)
{
    std::vector<platform::LeaderboardEntry> rows;
    games.RequestTopScores(leaderboardId, limit,
                           [&](std::vector<platform::LeaderboardEntry> top) { rows = std::move(top); });
    games.FlushLeaderboard(std::chrono::seconds(10));
    screens.Step(1);
    return rows;
}

class GameHarness {
public:
    explicit GameHarness(HarnessOptions options = {}) : screens(std::move(options)) {}

    ScreenHarness& Screens() { return screens; }
    platform::LocalGamesService& Games() { return screens.Runtime().Games(); }
    engine::Settings& Settings() { return screens.Settings(); }
    std::vector<platform::LeaderboardEntry> TopScores(const std::string& leaderboardId)
    {
        return rgtest::TopScores(screens, Games(), leaderboardId);
    }

    /// The loaded screen's name, or "" when none is loaded.
    std::string ScreenName()
    {
        engine::Screen* screen = screens.Engine().CurrentScreen();
        return screen ? screen->Name() : std::string();
    }

    /// Taps the first active control bound to `operation`, as a player would; false when none shows.
    bool Press(const std::string& operation)
    {
        const auto centre = engine::ButtonCentre(screens.Engine(), operation);
        if (!centre) return false;
        screens.Tap(*centre);
        return true;
    }

    /// The keys in the settings store, sorted.
    std::vector<std::string> Keys()
    {
        std::vector<std::string> keys;
        for (const auto& entry : Settings().All()) keys.push_back(entry.key);
        std::sort(keys.begin(), keys.end());
        return keys;
    }

    /// The anchored position of a screen object, or (NaN, NaN) when there is none.
    engine::Vec2 Position(const std::string& name)
    {
        const auto* object = screens.Find(name);
        return object ? object->rect.anchoredPosition : engine::Vec2{std::nanf(""), std::nanf("")};
    }

private:
    ScreenHarness screens;
};

}  // namespace rgtest
