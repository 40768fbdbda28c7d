// engine.h: the engine: clocks, input, settings, resources, the loaded screen and the frame loop.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/data_folder.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "engine/view.h"

namespace engine {

class AudioDevice;
class BehaviourRegistry;
class FrameService;
class Screen;

struct EngineConfig {
    std::filesystem::path assets;
    std::filesystem::path dataFolder;
    std::uint64_t seed = 1;
    bool echoLog = true;
    /// Log lines also go to log.txt in the data folder.
    bool logToFile = true;
    /// The settings live in memory for the engine's life, never in a file: for offline runs, whose
    /// data folder is a scratch one, so that their writes cost no system calls.
    bool settingsInMemory = false;
    /// Screens an offline run ends at (the verifier's score screen, the balance's level end): asking
    /// for one unloads the screen and builds nothing, so the run pays nothing for a screen it never
    /// plays. A player's run has none.
    std::vector<std::string> endScreens;
    /// Real seconds a frame may count at most, so a stall does not jump the game.
    double maxDeltaTime = 0.1;
    /// Each screen's files are read once and the screen built again from that reading at each load
    /// (KeptScreens): for runs over assets that do not change while they run.
    bool keepScreens = false;
    /// The asset pack made at build time (clips and skeletons already parsed); empty for none, so every
    /// file's JSON is parsed. A pack that cannot be read is said in one log line and not used.
    std::filesystem::path assetPack;
};

/// How the engine reaches the desktop or phone it runs on.
class Host {
public:
    virtual ~Host() = default;
    virtual AudioDevice& Audio() = 0;
    /// Opens a URL with the system's opener; never through a shell.
    virtual void OpenUrl(const std::string& url) = 0;
    virtual std::string PlatformName() const = 0;
};

class KeptScreens;

class Engine {
public:
    Engine(const EngineConfig& config, Host& host, const BehaviourRegistry& behaviours);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// Loads the first screen at once, its generators seeded from `seed` when given (a replay), and
    /// starts from nothing: any overlay, pending load and held input are dropped. False when it is not available.
    bool Boot(const std::string& screen, std::optional<std::uint64_t> seed = std::nullopt);

    /// Called with each screen once it has loaded and its creation routines have run, before its first
    /// frame (a recording begins here). One observer; an empty function removes it.
    void OnScreenLoad(std::function<void(Screen&)> observer) { screenLoadObserver = std::move(observer); }
    /// Called at the start of every frame with the input that frame takes: the frame's number
    /// (`Time::frameCount` once it runs), the queued events, and a focus change when one is due.
    using InputObserver = std::function<void(long frame, const std::vector<InputEvent>&, std::optional<bool> focus)>;
    void OnInput(InputObserver observer) { inputObserver = std::move(observer); }
    /// Sets both clocks (a replay starts where its recording did).
    void SetClocks(double realTime, double gameTime)
    {
        time.realTime = realTime;
        time.gameTime = gameTime;
    }

    /// Runs one frame of `realSeconds`; `draw` (may be empty) draws the screen, then the overlay when
    /// one is shown, at step 8.
    void Frame(double realSeconds, const std::function<void(const Screen&)>& draw);
    /// The same without drawing (headless runs): no empty function made and dropped each frame.
    void Frame(double realSeconds);

    /// Asks for `name` to replace the loaded screen at the end of this frame. When it loads, the time
    /// scale goes back to 1; when it cannot, the loaded screen stays as it was, time scale and all.
    void LoadScreen(const std::string& name);
    Screen* CurrentScreen() const { return screen.get(); }

    /// Shows `name` on top of the loaded screen at the end of this frame (a full-screen ad, a
    /// dialog). It stays across screen loads until closed, and takes the UI clicks while shown.
    void ShowOverlay(const std::string& name);
    /// Discards the overlay at the end of this frame.
    void CloseOverlay() { closeOverlay = true; }
    Screen* Overlay() const { return overlay.get(); }
    /// Bumps each time a screen is loaded.
    int ScreenLoads() const { return screenLoads; }
    /// The end screen (`EngineConfig::endScreens`) the run asked for, which unloaded its screen;
    /// empty while it plays. `Boot` starts a new run.
    const std::string& EndedAt() const { return endedAt; }

    /// Game seconds per real second (0 pauses) until changed or a new screen loads.
    void SetTimeScale(float scale) { time.timeScale = scale; }
    const Time& GetTime() const { return time; }
    Input& GetInput() { return input; }
    Settings& GetSettings() { return *settings; }
    Log& GetLog() { return log; }
    Resources& GetResources() { return resources; }
    const DataFolder& Data() const { return data; }
    AudioDevice& Audio() { return host.Audio(); }
    Host& GetHost() { return host; }
    void OpenUrl(const std::string& url) { host.OpenUrl(url); }

    /// Screen pixels (origin bottom left) to canvas reference units: the safe area fits the screen.
    Vec2 PixelsToCanvas(Vec2 pixels) const;
    Vec2 CanvasToPixels(Vec2 canvas) const;
    /// The canvas area the screen shows (see engine/view.h): the root objects' parent rect, where
    /// touches land and what objects leave when they leave the view.
    Rect ViewRect() const
    {
        // Asked for by every object's layout, every frame: worked out again only when the size changes.
        if (input.ScreenWidth() != viewWidth || input.ScreenHeight() != viewHeight) {
            viewWidth = input.ScreenWidth();
            viewHeight = input.ScreenHeight();
            view = FitCanvas(viewWidth, viewHeight).visible;
        }
        return view;
    }

    /// The window or app lost or regained focus; delivered to behaviours at the next frame's start.
    void ReportFocus(bool focused) { pendingFocus = focused; }

    void Quit() { quitRequested = true; }
    bool QuitRequested() const { return quitRequested; }

    /// Services pumped each frame (step 9); not owned, they must outlive the engine's frames.
    void AddFrameService(FrameService& service) { frameServices.push_back(&service); }

    /// Offers a service to behaviours by its type; not owned.
    template <class T>
    void Provide(T& service)
    {
        provided[std::type_index(typeid(T))] = &service;
    }
    /// The service of type T, or null when none was provided.
    template <class T>
    T* Service() const
    {
        const auto it = provided.find(std::type_index(typeid(T)));
        return it == provided.end() ? nullptr : static_cast<T*>(it->second);
    }

private:
    bool CarryOutLoad(const std::string& name, std::optional<std::uint64_t> seed = std::nullopt);
    std::unique_ptr<Screen> Build(const std::string& name, std::optional<std::uint64_t> seed = std::nullopt);
    /// Unloads the screen for the end screen `name` instead of loading it.
    void EndRun(const std::string& name);

    EngineConfig config;
    Host& host;
    const BehaviourRegistry& behaviours;
    DataFolder data;
    Log log;
    std::unique_ptr<Settings> settings;
    Resources resources;
    Input input;
    Time time;
    std::unique_ptr<Screen> screen;
    std::unique_ptr<Screen> overlay;
    std::optional<std::string> pendingLoad;
    std::optional<std::string> pendingOverlay;
    bool closeOverlay = false;
    /// A menu key has been used in this run: each screen then opens with the focus shown.
    bool menuKeysUsed = false;
    std::optional<bool> pendingFocus;
    bool quitRequested = false;
    int screenLoads = 0;
    std::string endedAt;
    std::unique_ptr<KeptScreens> keptScreens;  // when `config.keepScreens`
    std::vector<FrameService*> frameServices;
    std::unordered_map<std::type_index, void*> provided;
    std::function<void(Screen&)> screenLoadObserver;
    InputObserver inputObserver;
    mutable int viewWidth = -1;
    mutable int viewHeight = -1;
    mutable Rect view;
};

}  // namespace engine
