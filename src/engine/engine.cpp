// engine.cpp: the frame, in order, and screen loading at its end.
#include "engine/engine.h"

#include <algorithm>

#include "engine/asset_pack.h"
#include "engine/behaviour.h"
#include "engine/kept_screens.h"
#include "engine/missing_object.h"
#include "engine/screen.h"
#include "engine/screen_loader.h"
#include "engine/services.h"
#include "engine/view.h"

namespace engine {

namespace {

// SQLite's name for a database that lives in memory only.
std::filesystem::path SettingsFile(const EngineConfig& config)
{
    return config.settingsInMemory ? ":memory:" : config.dataFolder / "settings.db";
}

}  // namespace

Engine::Engine(const EngineConfig& config, Host& host, const BehaviourRegistry& behaviours)
    : config(config)
    , host(host)
    , behaviours(behaviours)
    , data(config.dataFolder)
    , log(config.dataFolder.empty() || !config.logToFile ? std::filesystem::path() : config.dataFolder / "log.txt",
          config.echoLog)
    , settings(std::make_unique<Settings>(SettingsFile(config), log))
    , resources(config.assets, log)
    , keptScreens(config.keepScreens ? std::make_unique<KeptScreens>() : nullptr)
{
    if (config.assetPack.empty()) return;
    std::string problem;
    if (auto pack = AssetPack::Open(config.assetPack, problem))
        resources.UsePack(std::make_shared<const AssetPack>(std::move(*pack)));
    else
        log.Line("Asset pack " + config.assetPack.string() + " not read (" + problem +
                 "): clips and skeletons are read from their JSON");
}

Engine::~Engine()
{
    for (FrameService* service : frameServices) service->OnScreenUnload();
    overlay.reset();
    screen.reset();
}

bool Engine::Boot(const std::string& name, std::optional<std::uint64_t> seed)
{
    overlay.reset();
    pendingOverlay.reset();
    closeOverlay = false;
    pendingLoad.reset();
    endedAt.clear();
    input.Reset();
    const bool booted = CarryOutLoad(name, seed);
    log.Flush();
    return booted;
}

void Engine::LoadScreen(const std::string& name) { pendingLoad = name; }

namespace {
const std::function<void(const Screen&)> kNoDraw;
}  // namespace

void Engine::Frame(double realSeconds) { Frame(realSeconds, kNoDraw); }

void Engine::Frame(double realSeconds, const std::function<void(const Screen&)>& draw)
{
    // 1. Input, focus.
    if (inputObserver) inputObserver(time.frameCount + 1, input.Queued(), pendingFocus);
    input.BeginFrame();
    if (pendingFocus) {
        const bool focused = *pendingFocus;
        pendingFocus.reset();
        if (screen) screen->FocusChanged(focused);
    }
    // 2. Clocks.
    const double real = std::clamp(realSeconds, 0.0, config.maxDeltaTime);
    time.unscaledDeltaTime = real;
    time.deltaTime = real * time.timeScale;
    time.realTime += real;
    time.gameTime += time.deltaTime;
    ++time.frameCount;

    // 3. UI events, pointer and menu keys: the overlay, when shown, takes them all.
    if (Screen* target = overlay ? overlay.get() : screen.get()) {
        const auto pressed = input.PrimaryPointerDown();
        const auto released = input.PrimaryPointerUp();
        target->DispatchPointer(pressed ? std::optional(PixelsToCanvas(*pressed)) : std::nullopt,
                                released ? std::optional(PixelsToCanvas(*released)) : std::nullopt);
        target->NavigateByKeys(input, menuKeysUsed);
    }
    // 4. Per-frame routines. 5. Timed sequences. 6. Clips and skeletons. 7. Visibility.
    for (Screen* s : {screen.get(), overlay.get()}) {
        if (!s) continue;
        s->Update();
        s->ResumeSequences();
        s->Animate(time.deltaTime);
        s->CheckVisibility();
    }
    // 8. Draw.
    if (draw)
        for (Screen* s : {screen.get(), overlay.get()})
            if (s) draw(*s);
    // 9. Outside services; the settings store's retry thread reports through the log.
    settings->Poll();
    // Their completions call into the game, which may find its screen lacking.
    for (FrameService* service : frameServices) {
        try {
            service->Pump();
        } catch (const MissingObject& missing) {
            StopForMissingObject(missing);
        }
    }
    // 10. Pending screen loads.
    if (closeOverlay) {
        closeOverlay = false;
        overlay.reset();
    }
    if (pendingOverlay) {
        const std::string name = std::move(*pendingOverlay);
        pendingOverlay.reset();
        if (auto shown = Build(name)) {
            overlay = std::move(shown);
            overlay->Finish();
        }
    }
    if (pendingLoad) {
        const std::string name = std::move(*pendingLoad);
        pendingLoad.reset();
        if (std::find(config.endScreens.begin(), config.endScreens.end(), name) != config.endScreens.end())
            EndRun(name);
        else
            CarryOutLoad(name);
    }
    // The frame's lines go out together (headless, with the frames of the last few milliseconds).
    log.EndFrame();
}

void Engine::ShowOverlay(const std::string& name) { pendingOverlay = name; }

std::unique_ptr<Screen> Engine::Build(const std::string& name, std::optional<std::uint64_t> seed)
{
    // The seed is a function of the loads so far only: worked out before the file is read, it is the same.
    if (!seed) seed = Random(config.seed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(screenLoads + 1)).Next();
    ScreenLoader loader(*this, behaviours);
    auto built = keptScreens ? keptScreens->Load(loader, log, name, *seed) : loader.Load(name, *seed);
    if (built) ++screenLoads;  // a file that fails while building loads nothing
    return built;
}

bool Engine::CarryOutLoad(const std::string& name, std::optional<std::uint64_t> seed)
{
    auto next = Build(name, seed);
    if (!next) return false;
    for (FrameService* service : frameServices) service->OnScreenUnload();
    screen.reset();  // nothing of the old screen runs after this
    screen = std::move(next);
    // A new screen starts at the normal pace; a load that fails leaves the old screen's pace (a
    // pause stays a pause).
    time.timeScale = 1;
    log.Line("Screen loaded: " + name);
    screen->Finish();
    if (screenLoadObserver) screenLoadObserver(*screen);
    return true;
}

void Engine::EndRun(const std::string& name)
{
    for (FrameService* service : frameServices) service->OnScreenUnload();
    screen.reset();  // nothing of the old screen runs after this, as after a load
    endedAt = name;
    log.Line("Run ended at: " + name);
}

Vec2 Engine::PixelsToCanvas(Vec2 pixels) const
{
    const float w = static_cast<float>(input.ScreenWidth()), h = static_cast<float>(input.ScreenHeight());
    const float scale = FitCanvas(input.ScreenWidth(), input.ScreenHeight()).scale;
    return {(pixels.x - w / 2) / scale, (pixels.y - h / 2) / scale};
}

Vec2 Engine::CanvasToPixels(Vec2 canvas) const
{
    const float w = static_cast<float>(input.ScreenWidth()), h = static_cast<float>(input.ScreenHeight());
    const float scale = FitCanvas(input.ScreenWidth(), input.ScreenHeight()).scale;
    return {canvas.x * scale + w / 2, canvas.y * scale + h / 2};
}

}  // namespace engine
