// game_harness.h: the real game on the headless engine for menu and lesson tests: every behaviour
// registered, the local games service wired as the app wires it, and taps on controls by operation.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/headless/input_script.h"
#include "engine/settings.h"
#include "runtime/register.h"
#include "platform/games_service.h"
#include "support/screen_harness.h"
#include "support/temp_folder.h"

namespace rgtest {

struct GameHarnessOptions {
    bool signedOut = false;
    /// The name a sign-in takes: fixed, so tests do not depend on who runs them.
    std::string userName = "Tester";
};

class GameHarness {
public:
    explicit GameHarness(GameHarnessOptions options = {})
    {
        platform::LocalGamesServiceConfig config;
        config.database = servicesFolder / "games_service.db";
        config.signedOut = options.signedOut;
        config.userName = options.userName;
        games = std::make_unique<platform::LocalGamesService>(config);
        game::RegisterBehaviours(screens.Registry());
        engine::Engine& engine = screens.Engine();
        games->Attach(engine);
        engine.AddFrameService(*games);
        engine.Provide<platform::GamesService>(*games);
        engine.Provide<platform::LocalGamesService>(*games);
    }

    ScreenHarness& Screens() { return screens; }
    platform::LocalGamesService& Games() { return *games; }
    engine::Settings& Settings() { return screens.Settings(); }
    const std::filesystem::path& ServicesFolder() const { return servicesFolder.Path(); }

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
    // Declared first so it outlives the engine, which pumps it and tells it of unloads to the end.
    TempFolder servicesFolder{"ropeguard-games-"};
    std::unique_ptr<platform::LocalGamesService> games;
    ScreenHarness screens;
};

}  // namespace rgtest
