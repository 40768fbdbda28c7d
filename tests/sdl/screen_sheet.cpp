// screen_sheet.cpp: draws every screen of the game in its main states at 16:9, 20:9 and 4:3, one PNG
// each, into a folder; tools/make_screens.sh puts them on one contact sheet (docs/screens.png) so a
// change that breaks a layout is seen. Usage: screen_sheet OUTPUT_DIR
#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/battle_controller.h"
#include "battle/simulated_player.h"
#include "engine/behaviour.h"
#include "engine/engine.h"
#include "engine/headless/headless_host.h"
#include "engine/screen.h"
#include "engine/sdl/renderer.h"
#include "engine/sdl/screenshot.h"
#include "runtime/game_runtime.h"

namespace {

// One picture of the sheet. Draw uses the fields in this order: progress file and settings, boot,
// `seconds` of play, `then`, `framesAfter` more frames, picture. The rows in States fill the
// fields by position, so a new field belongs at the end, with a default.
struct State {
    const char* name;
    const char* screen;
    /// Settings before the screen loads.
    std::function<void(engine::Settings&)> before;
    /// Seconds of play before the picture, with the simulated player's finger when `bot`.
    double seconds;
    // The bot acts only during `seconds`; the frames after `then` run without it.
    bool bot;
    /// What a player did just before the picture.
    std::function<void(engine::Engine&)> then;
    /// Frames played after it, before the picture.
    int framesAfter = 150;
    /// The progress file ("playerLevels.json") the run starts with, when not empty.
    const char* progress = "";
};

// Runs an operation on a named object of the current screen. When no object has that name nothing
// happens and no error is reported, so a mistyped name shows only as a picture of the untouched
// screen.
void Invoke(engine::Engine& engine, const char* object, const char* operation, const char* argument = "")
{
    if (engine::GameObject* o = engine.CurrentScreen()->Find(object)) engine::InvokeOperation(*o, operation, argument);
}

/// A tap at `across` of the screen's width, at mid height.
void Tap(engine::Engine& engine, float across)
{
    // 0.2 across a 960 pixel wide output is x = 192, and on the 720 wide one 144, so one fraction
    // hits the same half at every shape. Mid height is the same whether y counts up or down.
    const engine::Vec2 pixels{across * static_cast<float>(engine.GetInput().ScreenWidth()),
                              static_cast<float>(engine.GetInput().ScreenHeight()) / 2};
    // The events are only queued here; the frames that Draw runs after `then` act on them.
    engine.GetInput().Push({engine::InputEvent::Kind::TouchDown, 0, pixels, {}});
    engine.GetInput().Push({engine::InputEvent::Kind::TouchUp, 0, pixels, {}});
}

// The order of the rows gives the pictures their numbers, so a row put in the middle renumbers all
// that follow.
std::vector<State> States()
{
    // Does nothing, but is needed: Draw calls `before` without a test, and calling an empty
    // std::function throws. `then` is tested first, so it may be {}.
    const auto none = [](engine::Settings&) {};
    const auto coins = [](engine::Settings& s) { s.SetInt("PlayerCoins", 4000); };
    const auto bought = [](engine::Settings& s) {
        s.SetInt("PlayerCoins", 300);
        s.SetString("PurchasedSkins", "2");
    };
    return {
        {"main-menu", "MainMenu", coins, 1, false, {}},
        {"mode-selection", "GameModeSelectionScene", coins, 1, false, {}},
        {"lesson-instruction", "HowToPlayScene", none, 3, false, {}},
        {"lesson-power-ups", "HowToPlayScene", none, 3, false,
         [](engine::Engine& e) {
             // The controller is looked up by mode and may be null; then the lesson stays at its
             // first step. The default 150 frames that follow give the lesson 2.5 s to react to
             // the score.
             if (auto* c = game::ControllerPlaying(*e.CurrentScreen(), game::BattleMode::HowToPlay))
                 c->IncreaseScore(1, false);
         }},
        {"levels-lesson", "HowToPlayLevelsScene", none, 3, false,
         [](engine::Engine& e) {
             if (auto* c = game::ControllerPlaying(*e.CurrentScreen(), game::BattleMode::HowToPlayLevels))
                 c->IncreaseScore(1, false);
         }},
        {"survival", "SampleScene", none, 14, true, {}},
        // The samurai faces left at rest and turns toward the half tapped.
        {"survival-tap-left", "SampleScene", none, 2, false, [](engine::Engine& e) { Tap(e, 0.2f); }},
        {"survival-tap-right", "SampleScene", none, 2, false, [](engine::Engine& e) { Tap(e, 0.8f); }},
        {"survival-paused", "SampleScene", none, 5, false, [](engine::Engine& e) { Invoke(e, "Canvas", "PauseGame"); }},
        {"score",
         "ScoreScene",
         [](engine::Settings& s) {
             s.SetInt("BestScore", 37);
             s.SetInt("YourScore", 37);
         },
         1,
         false,
         {}},
        {"level-select",
         "LevelSelectScene",
         [](engine::Settings& s) { s.SetString("PlayerLevels", ""); },
         1,
         false,
         {}},
        // On keys: the ring on won level 1 beside its stars, then on locked level 2.
        {"level-select-keys", "LevelSelectScene", none, 1, false,
         [](engine::Engine& e) {
             // 30 frames are half a second. The progress text on the next line is written before
             // boot, so level 1 is already won when the key arrives.
             e.GetInput().Push({engine::InputEvent::Kind::KeyDown, 0, {}, "Right"});
         },
         30, R"({"Levels":[{"levelNumber":1,"levelStars":2}]})"},
        // A tap on locked level 5, drawn mid-shake.
        {"level-select-locked-tap", "LevelSelectScene", none, 1, false,
         [](engine::Engine& e) { Invoke(e, "Canvas", "TapLockedLevel", "5"); }, 4},
        {"level-12", "LevelScene", [](engine::Settings& s) { s.SetString("CurrentLevelNumber", "12"); }, 8, true, {}},
        {"level-end-rating",
         "LevelEndScene",
         [](engine::Settings& s) {
             // Level and stars are stored as strings, as in the level-12 row, while coins and
             // scores are stored as ints.
             s.SetString("CurrentLevelNumber", "9");
             s.SetString("CurrentLevelStars", "2");
         },
         2,
         false,
         {}},
        {"shop-selected", "ShopScene", coins, 1, false, {}},
        {"shop-select", "ShopScene", bought, 1, false, [](engine::Engine& e) { Invoke(e, "Canvas", "Next"); }},
        {"shop-buy", "ShopScene", coins, 1, false, [](engine::Engine& e) { Invoke(e, "Canvas", "Next"); }},
        {"shop-short", "ShopScene", coins, 1, false,
         [](engine::Engine& e) {
             // Both steps run back to back with no frame between them, which brings the shop one
             // item further than in shop-buy.
             Invoke(e, "Canvas", "Next");
             Invoke(e, "Canvas", "Next");
         }},
        {"house-ad", "ScoreScene", none, 1, false, [](engine::Engine& e) { e.ShowOverlay("HouseAd"); }},
        {"leaderboard", "LeaderboardScene", none, 1, false, {}},
    };
}

struct Shape {
    const char* name;
    int width, height;
};
constexpr Shape kShapes[] = {{"16x9", 960, 540}, {"20x9", 960, 432}, {"4x3", 720, 540}};

// Plays one state from a fresh start and saves its last moment as a PNG. Returns false when the
// screen does not boot or the file cannot be saved.
bool Draw(const State& state, const Shape& shape, const std::filesystem::path& out)
{
    // The three shapes of a state use the same folder in turn, so it is emptied first to keep one
    // run's progress and settings out of the next.
    const auto data = std::filesystem::temp_directory_path() / ("ropeguard-sheet-" + std::string(state.name));
    std::filesystem::remove_all(data);
    // Declared outside the block so that the game is destroyed before its data folder is deleted
    // below.
    bool ok = false;
    {
        engine::HeadlessHost host;
        game::GameRuntime game(game::OfflineRunOptions(ROPEGUARD_ASSETS_DIR, data), host);
        engine::Engine& engine = game.Engine();
        // Set before boot and before `then`, because Tap turns its fraction into pixels with this
        // size.
        engine.GetInput().SetScreenSize(shape.width, shape.height);
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement, before boot. A file stream creates no folders: the data folder must exist by
        // now.
        if (*state.progress) std::ofstream(data / "playerLevels.json") << state.progress;
        state.before(engine.GetSettings());
        if (engine.Boot(state.screen)) {
            game::SimulatedPlayer bot(0.3);
            // Play runs in fixed steps of 1/60 s, not in real time: 14 seconds are 840 frames
            // however long they take.
            for (long frame = 0; frame < static_cast<long>(state.seconds * 60); ++frame) {
                // Comes before Frame so that the bot's input is there for the frame about to run.
                if (state.bot) bot.BeforeFrame(engine);
                engine.Frame(1.0 / 60);
            }
            // Without a `then` the extra frames are skipped too, and the picture is taken right
            // after `seconds`.
            if (state.then) {
                state.then(engine);
                for (int frame = 0; frame < state.framesAfter; ++frame) engine.Frame(1.0 / 60);
            }
            // Nothing is drawn during play; only the final state is painted. The renderer draws
            // into this canvas, so the canvas is made first and outlives it.
            engine::sdl::OffscreenCanvas canvas(shape.width, shape.height);
            engine::sdl::ScreenRenderer renderer(canvas.Renderer(), engine.GetResources());
            renderer.BeginFrame();
            renderer.DrawEngine(engine);
            renderer.EndFrame();
            ok = engine::sdl::SavePng(canvas.Pixels(), out, engine.GetLog());
        }
    }
    std::filesystem::remove_all(data);
    return ok;
}

}  // namespace

// Draws every state at every shape and goes on after a failure, so one broken screen does not cost
// the other pictures. Exits with 0 when all were saved, 1 when some failed and 2 on wrong usage.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: screen_sheet OUTPUT_DIR\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    int index = 0, failed = 0;
    for (const State& state : States()) {
        // Counts states, not pictures, so the shapes of one state share a number:
        // "01-main-menu-16x9.png", "01-main-menu-20x9.png". The two digits keep the files in row
        // order when sorted by name.
        ++index;
        for (const Shape& shape : kShapes) {
            char name[128];
            std::snprintf(name, sizeof name, "%02d-%s-%s.png", index, state.name, shape.name);
            if (!Draw(state, shape, out / name)) {
                std::fprintf(stderr, "screen_sheet: %s could not be drawn\n", name);
                ++failed;
            }
        }
    }
    return failed ? 1 : 0;
}
