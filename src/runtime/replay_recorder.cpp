// replay_recorder.cpp: a recording begins when a battle screen loads and is written when it unloads.
#include "runtime/replay_recorder.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <vector>

#include "battle/battle_controller.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/screen.h"
#include "engine/settings.h"
#include "game/object_names.h"
#include "game/play_session.h"
#include "game/run_results.h"
#include "game/screen_names.h"

namespace game {

namespace {

BattleController* ControllerOf(const engine::Screen& screen)
{
    engine::GameObject* scene = screen.Find(objects::kScene);
    return scene ? scene->Get<BattleController>() : nullptr;
}

/// Removes the oldest recordings past the few kept; the personal best is never among them.
void Prune(const std::filesystem::path& folder)
{
    std::error_code ec;
    std::vector<std::filesystem::directory_entry> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec) && entry.path().filename() != kBestReplay && entry.path().extension() == ".json")
            files.push_back(entry);
    if (files.size() <= static_cast<std::size_t>(kKeptReplays)) return;
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.path().filename() > b.path().filename(); });
    for (std::size_t i = kKeptReplays; i < files.size(); ++i) std::filesystem::remove(files[i].path(), ec);
}

}  // namespace

ReplayRecorder::ReplayRecorder(engine::Engine& engine, std::string player) : engine(engine), player(std::move(player))
{
    engine.OnScreenLoad([this](engine::Screen& screen) { Begin(screen); });
    engine.OnInput([this](long frame, const std::vector<engine::InputEvent>& events, std::optional<bool> focus) {
        Record(frame, events, focus);
    });
}

// The engine goes first (it tells the recorder of its last screen as it ends); the file being
// written is waited for here.
ReplayRecorder::~ReplayRecorder() = default;

void ReplayRecorder::Begin(engine::Screen& screen)
{
    recording.reset();
    if (!ControllerOf(screen)) return;  // only battles are recorded
    Replay replay;
    replay.screen = screen.Name();
    replay.player = player;
    replay.seed = screen.Seed();
    replay.realTime = engine.GetTime().realTime;
    replay.gameTime = engine.GetTime().gameTime;
    replay.timeScale = engine.GetTime().timeScale;
    replay.step = engine.GetTime().unscaledDeltaTime > 0 ? engine.GetTime().unscaledDeltaTime : 1.0 / 60;
    for (auto& entry : engine.GetSettings().All())
        if (std::find(std::begin(kPlaySettings), std::end(kPlaySettings), entry.key) != std::end(kPlaySettings))
            replay.settings.push_back(std::move(entry));
    startFrame = engine.GetTime().frameCount;
    lastView.reset();
    recording = std::move(replay);
}

void ReplayRecorder::Record(long frame, const std::vector<engine::InputEvent>& events, std::optional<bool> focus)
{
    if (!recording || recording->input.size() >= kMaxReplayInputs) return;
    // Most frames bring nothing to record: no event, no focus change, the screen's size as it was.
    if (events.empty() && !focus && lastView && engine.GetInput().ScreenSizes() == lastSizes) return;
    RecordFrame(frame, events, focus);
}

void ReplayRecorder::RecordFrame(long frame, const std::vector<engine::InputEvent>& events, std::optional<bool> focus)
{
    const long battleFrame = frame - startFrame;
    if (focus) recording->input.push_back({battleFrame, {}, 0, {}, {}, focus});
    // The window's shape, first and whenever it changes: the view follows the screen's size alone.
    if (const std::uint64_t sizes = engine.GetInput().ScreenSizes(); !lastView || sizes != lastSizes) {
        lastSizes = sizes;
        const engine::Rect view = engine.ViewRect();
        const engine::Vec2 size{view.Width(), view.Height()};
        if (!lastView || !(*lastView == size)) {
            lastView = size;
            recording->input.push_back({battleFrame, {}, 0, {}, {}, {}, size});
        }
    }
    for (const engine::InputEvent& event : events) {
        if (event.derived) continue;  // the replay's own keys make it again
        ReplayInput in{battleFrame, event.kind, event.fingerId, engine.PixelsToCanvas(event.position), event.key, {}};
        recording->input.push_back(std::move(in));
    }
}

void ReplayRecorder::OnScreenUnload()
{
    if (!recording || !engine.CurrentScreen()) return;
    Replay replay = std::move(*recording);
    recording.reset();
    const BattleController* controller = ControllerOf(*engine.CurrentScreen());
    replay.score = controller ? controller->TotalScore() : 0;
    replay.frames = std::min(engine.GetTime().frameCount - startFrame, kMaxReplayFrames);
    std::erase_if(replay.input, [&replay](const ReplayInput& in) { return in.frame > replay.frames; });
    // Only a run that beat the stored best replaces the best replay: a tie keeps the earlier run, as
    // the score screen celebrates only a raise. The stored best must be this run's score too, so a
    // mark left by a run whose score screen never came cannot pass to a later battle.
    const bool best = replay.screen == screens::kSurvival && RunResults(engine).SetTheBest(replay.score);
    Write(replay, best);
}

void ReplayRecorder::Write(const Replay& replay, bool best)
{
    const auto folder = engine.Data().Root() / kReplaysFolder;
    const auto stamp =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const std::string name = std::to_string(stamp) + "-" + std::to_string(++written) + "-" + replay.screen + ".json";
    lastWritten = (folder / name).string();
    std::string text = WriteReplay(replay);
    if (auto* session = engine.Service<PlaySession>(); best && session) session->newBestReplay = text;
    // Off the frame's path: the file is small, but its flush to disk need not hold a frame.
    writer.Post([folder, name, best, text = std::move(text)] {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        const engine::DataFolder replays(folder);
        if (!replays.WriteAtomically(name, text)) return;
        if (best) replays.WriteAtomically(kBestReplay, text);
        Prune(folder);
    });
}

}  // namespace game
