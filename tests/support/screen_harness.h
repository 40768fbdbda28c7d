// screen_harness.h: drives real screens through the game runtime on the headless engine for tests:
// boots a screen, steps fixed frames, taps points and objects through the real input path, reads
// settings and log lines. The game is the one a player runs: every behaviour, every service.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/behaviour.h"
#include "engine/engine.h"
#include "engine/headless/headless_host.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/screen.h"
#include "runtime/game_runtime.h"
#include "support/temp_folder.h"

namespace rgtest {

struct HarnessOptions {
    /// The assets root; empty picks the game's own assets/.
    std::filesystem::path assets;
    std::uint64_t seed = 1;
    /// Frames per second of the fixed step.
    double fps = 60;
    /// Real seconds one frame may count at most (the engine's clamp on long frames).
    double maxDeltaTime = 0.1;
    /// The games service's sign-in name: fixed, so tests do not depend on who runs them.
    std::string userName = "Tester";
    /// Every sign-in fails.
    bool signedOut = false;
    /// Where the shared best score lives; empty keeps the build's address.
    std::optional<std::string> bestScoreUrl;
    /// The games service's saved-games folder; two harnesses that share one are two installs on one
    /// account. Empty keeps it in the harness's data folder.
    std::optional<std::filesystem::path> gamesDir;
    /// The window's way with saved-game answers: each comes once its disk work has run.
    bool framesFollowTheClock = false;
};

class ScreenHarness {
public:
    explicit ScreenHarness(HarnessOptions options = {});
    /// Ends the engine (and its screen), then deletes the temporary data folder.
    ~ScreenHarness();
    ScreenHarness(const ScreenHarness&) = delete;
    ScreenHarness& operator=(const ScreenHarness&) = delete;

    /// The game's behaviour types; tests may add their own before booting a screen.
    engine::BehaviourRegistry& Registry() { return Runtime().Registry(); }
    /// The game runtime, made on first use on the harness's data folder with a 1920 x 1080 screen.
    game::GameRuntime& Runtime();
    engine::Engine& Engine() { return Runtime().Engine(); }
    /// Ends the runtime (its engine, screen and services) now; the next use makes a new one on the
    /// same data folder, as when the game is launched again.
    void Relaunch() { runtime.reset(); }
    /// The headless host: the sounds started and the URLs opened.
    engine::HeadlessHost& Host() { return host; }

    /// Loads `screen` at once; false (with a log line) when it cannot be loaded.
    bool Boot(const std::string& screen);
    /// The loaded screen; throws std::logic_error when none is.
    engine::Screen& Screen() const;
    /// The object with this exact name on the loaded screen, or null.
    engine::GameObject* Find(std::string_view name) const;
    /// The first component of type T on the named object, or null.
    template <class T>
    T* Get(std::string_view name) const
    {
        engine::GameObject* object = Find(name);
        return object ? object->Get<T>() : nullptr;
    }

    /// Seconds of one fixed step.
    double StepSeconds() const { return 1.0 / options.fps; }
    /// Runs `frames` frames of the fixed step.
    void Step(long frames = 1);
    /// Runs the whole frames that make `seconds` (rounded to the nearest frame).
    void StepFor(double seconds);
    /// Runs one frame of `realSeconds` (clamped by `maxDeltaTime`): a stall.
    void LongFrame(double realSeconds);

    /// Queues a touch down at a canvas point (reference units, origin at the centre); no frame runs.
    void Press(engine::Vec2 canvasPoint);
    /// Queues the touch's release at a canvas point; no frame runs.
    void Release(engine::Vec2 canvasPoint);
    /// Touch down and up at a canvas point, then two frames: the press counts in the first, the
    /// release (and a button's click) lands in the second.
    void Tap(engine::Vec2 canvasPoint);
    /// Taps the centre of the named object's rect as it is now; false (and no frame) when there is
    /// no such object.
    bool TapObject(const std::string& name);

    engine::Settings& Settings() { return Engine().GetSettings(); }
    const std::filesystem::path& DataFolder() const { return data.Path(); }

    /// Every log line since the engine was made.
    const std::vector<std::string>& LogLines() const { return *lines; }
    /// The number of lines so far, to read only the later ones with `LogSince`.
    std::size_t LogMark() const { return lines->size(); }
    std::vector<std::string> LogSince(std::size_t mark) const;
    /// The lines that contain `fragment`.
    std::vector<std::string> LogLinesWith(std::string_view fragment) const;

private:
    HarnessOptions options;
    TempFolder data;
    engine::HeadlessHost host;
    std::shared_ptr<std::vector<std::string>> lines = std::make_shared<std::vector<std::string>>();
    std::unique_ptr<game::GameRuntime> runtime;
};

}  // namespace rgtest
