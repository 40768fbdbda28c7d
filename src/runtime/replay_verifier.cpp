// replay_verifier.cpp: the survival battle of a replay, frame by frame, until it ends or its input does.
#include "runtime/replay_verifier.h"

#include <algorithm>
#include <utility>

#include "battle/battle_controller.h"
#include "engine/screen.h"
#include "game/run_results.h"
#include "game/screen_names.h"
#include "runtime/game_runtime.h"
#include "runtime/press_trace.h"
#include "runtime/replay_player.h"
#include "runtime/scratch_folder.h"

namespace game {

namespace {

ReplayVerdict Unplayable(std::string reason)
{
    ReplayVerdict verdict;
    verdict.reason = std::move(reason);
    return verdict;
}

}  // namespace

struct ReplayVerifier::Parts {
    // What a kill leaves of it is removed by the next verifier to start.
    ScratchFolder scratch{std::filesystem::temp_directory_path(), kVerifierScratchPrefix};
    GameRuntime game;
    Parts(const std::filesystem::path& assets, engine::Host& host) : game(Options(assets, scratch.Path()), host) {}
    static RunOptions Options(const std::filesystem::path& assets, const std::filesystem::path& data)
    {
        RunOptions options = OfflineRunOptions(assets, data);
        options.endScreens = {screens::kScore, screens::kMainMenu};  // its total is stored by then
        return options;
    }
};

ReplayVerifier::ReplayVerifier(const std::filesystem::path& assets, engine::Host& host)
    : parts(std::make_unique<Parts>(assets, host))
{
}

ReplayVerifier::~ReplayVerifier() = default;

ReplayVerdict ReplayVerifier::Play(const Replay& replay, std::chrono::milliseconds limit)
{
    if (replay.screen != screens::kSurvival) return Unplayable("not a survival run");
    const auto deadline = std::chrono::steady_clock::now() + limit;
    engine::Engine& engine = parts->game.Engine();
    RunResults results(engine);
    results.ForgetBest();  // the run that ends stores its total here
    ReplayPlayer player(replay);
    if (!player.Start(engine)) return Unplayable("the battle's screen does not load");

    PressWatcher watcher;
    std::size_t next = 0;  // the first input of the coming frame
    std::int32_t reached = 0;
    ControllerOnScreen battle;  // found once a screen, not looked up every frame
    int loads = -1;             // the screen is looked at again only when another one loads
    for (long frame = 0; frame < replay.frames; ++frame) {
        const engine::Screen* screen = engine.CurrentScreen();
        if (!screen) break;
        if (engine.ScreenLoads() != loads) {
            loads = engine.ScreenLoads();
            if (screen->Name() != replay.screen) break;  // the run ended: its total is stored
            battle = {};
        }
        if (const auto* survival = battle.Playing(*screen, BattleMode::Survival))
            reached = std::max(reached, survival->TotalScore());
        if (frame % 1024 == 0 && std::chrono::steady_clock::now() > deadline)
            return Unplayable("took longer than " + std::to_string(limit.count()) + " ms to play");
        // The player feeds the inputs stamped with the coming frame, the battle's `frame + 1`.
        while (next < replay.input.size() && replay.input[next].frame <= frame) ++next;
        std::size_t end = next;
        while (end < replay.input.size() && replay.input[end].frame == frame + 1) ++end;
        watcher.BeforeFrame(engine, std::span(replay.input).subspan(next, end - next),
                            static_cast<double>(frame) * replay.step);
        next = end;
        player.BeforeFrame(engine);
        engine.Frame(replay.step);
    }
    // A run whose input ran out before its end counts what it had reached, its last frame's kills too.
    if (const engine::Screen* screen = engine.CurrentScreen())
        if (const auto* survival = ControllerPlaying(*screen, BattleMode::Survival))
            reached = std::max(reached, survival->TotalScore());
    if (const auto best = results.StoredBest()) reached = std::max(reached, *best);
    ReplayVerdict verdict;
    verdict.score = reached;
    verdict.figures = FiguresOf(watcher.Trace(), replay.step);
    verdict.implausible = BrokenRule(verdict.figures);
    return verdict;
}

}  // namespace game
