// verify_budget_test.cpp: a replay's cost to verify is bounded before it plays, by its presses and
// the score it claims, and the slots for replays are shared out between addresses, served in turns.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "game/screen_names.h"
#include "platform/replay_header.h"
#include "raise_verifier.h"
#include "replay_budget.h"
#include "runtime/replay.h"

namespace {

/// A survival replay of `frames` frames holding `presses` key presses (the pause key), after its view.
game::Replay Made(long frames, int presses)
{
    game::Replay replay;
    replay.screen = game::screens::kSurvival;
    replay.seed = 7;
    replay.frames = frames;
    game::ReplayInput view;
    view.view = engine::Vec2{1920, 1080};
    replay.input.push_back(view);
    for (int i = 0; i < presses; ++i) {
        game::ReplayInput key;
        key.frame = 2 + i;
        key.kind = engine::InputEvent::Kind::KeyDown;
        key.key = "Escape";
        replay.input.push_back(key);
    }
    return replay;
}

std::string Header(const game::Replay& replay) { return platform::PackReplayHeader(game::WriteReplay(replay)).value(); }

struct BudgetCase {
    long frames;
    int presses;
    std::int32_t claimed;
    bool allowed;
};

TEST(ReplayBudget, FramesAreBoundedByTheFewerOfPressesAndPointsClaimed)
{
    const scored::ReplayBudget budget;
    const long base = budget.baseFrames, per = budget.framesPerPlay;
    for (const BudgetCase& c :
         {BudgetCase{base, 0, 1000, true}, BudgetCase{base + 1, 0, 1000, false},
          BudgetCase{base + 10 * per, 10, 10, true}, BudgetCase{base + 10 * per + 1, 10, 10, false},
          BudgetCase{base + 10 * per, 10, 1000, true}, BudgetCase{base + 10 * per, 1000, 10, true},
          BudgetCase{base + 11 * per, 1000, 10, false}, BudgetCase{432000, 1, 500, false}}) {
        const auto over = scored::OverBudget(Made(c.frames, c.presses), c.claimed, budget);
        EXPECT_EQ(!over, c.allowed) << c.frames << " frames, " << c.presses << " presses, claim " << c.claimed;
        if (over) {
            EXPECT_NE(over->find("outrun its play"), std::string::npos) << *over;
        }
    }
}

scored::RaiseVerifierOptions OneWorker()
{
    scored::RaiseVerifierOptions options;
    options.assets = ROPEGUARD_ASSETS_DIR;
    options.workers = 1;
    options.maxInFlight = 4;
    options.maxInFlightPerAddress = 4;
    return options;
}

TEST(RaiseVerifier, RefusesAReplayWhoseFramesOutrunItsPlayBeforePlayingIt)
{
    // One view, a pause key and two hours of frames: it cost a worker 70 ms to play, and twenty clients
    // looping it kept every slot full.
    scored::RaiseVerifier verifier(OneWorker());
    const auto verdict = verifier.CheckAndWait(Header(Made(game::kMaxReplayFrames, 1)), 500);
    EXPECT_EQ(verdict.status, 422);
    EXPECT_NE(verdict.reason.find("outrun its play"), std::string::npos) << verdict.reason;
    EXPECT_EQ(verdict.reason.find("reaches"), std::string::npos) << verdict.reason;
}

/// Verdicts by address, collected from the workers.
struct Verdicts {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<std::string, int>> got;
    scored::RaiseCheck::Done For(const std::string& address)
    {
        return [this, address](int status, const std::string&) {
            std::lock_guard lock(mutex);
            got.emplace_back(address, status);
            changed.notify_all();
        };
    }
    void WaitFor(std::size_t count)
    {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(30), [&] { return got.size() >= count; });
    }
};

/// Holds the one worker inside a verdict's answer (its slot already given back) until the gate is
/// opened or goes, so the replays after it wait in the order they came however fast they would play.
class WorkerGate {
public:
    WorkerGate() = default;
    ~WorkerGate() { Open(); }
    WorkerGate(const WorkerGate&) = delete;
    WorkerGate& operator=(const WorkerGate&) = delete;

    scored::RaiseCheck::Done Hold()
    {
        return [state = state](int, const std::string&) {
            std::unique_lock lock(state->mutex);
            state->entered = true;
            state->changed.notify_all();
            state->changed.wait(lock, [&] { return state->open; });
        };
    }
    bool WaitHeld()
    {
        std::unique_lock lock(state->mutex);
        return state->changed.wait_for(lock, std::chrono::seconds(30), [&] { return state->entered; });
    }
    void Open()
    {
        std::lock_guard lock(state->mutex);
        state->open = true;
        state->changed.notify_all();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool entered = false, open = false;
    };
    std::shared_ptr<State> state = std::make_shared<State>();  // the worker may still hold it as the gate goes
};

TEST(RaiseVerifier, OneAddressCannotHoldEverySlotAndOthersTakeTheirTurn)
{
    scored::RaiseVerifier verifier(OneWorker());
    const std::string slow = Header(Made(scored::ReplayBudget{}.baseFrames, 0));  // a minute of play, claim 0
    WorkerGate gate;
    verifier.Check(slow, 0, "10.0.0.9", gate.Hold());
    ASSERT_TRUE(gate.WaitHeld());
    Verdicts verdicts;
    for (int i = 0; i < 5; ++i) verifier.Check(slow, 0, "10.0.0.1", verdicts.For("first"));
    // The fifth from that address is past its share, and refused at once.
    {
        std::lock_guard lock(verdicts.mutex);
        ASSERT_EQ(verdicts.got.size(), 1u);
        EXPECT_EQ(verdicts.got[0], std::make_pair(std::string("first"), 503));
    }
    // Every slot is that address's: another address's replay takes the place of its newest.
    verifier.Check(slow, 0, "10.0.0.2", verdicts.For("second"));
    gate.Open();
    verdicts.WaitFor(6);
    std::lock_guard lock(verdicts.mutex);
    int firstRefused = 0, secondAccepted = 0;
    std::size_t secondAt = 0;
    for (std::size_t i = 0; i < verdicts.got.size(); ++i) {
        if (verdicts.got[i].first == "first" && verdicts.got[i].second == 503) ++firstRefused;
        if (verdicts.got[i].first == "second" && verdicts.got[i].second == 0) {
            ++secondAccepted;
            secondAt = i;
        }
    }
    EXPECT_EQ(firstRefused, 2);
    EXPECT_EQ(secondAccepted, 1);
    EXPECT_LE(secondAt, 4u) << "the second address waited behind every replay of the first";
}

}  // namespace
