// sequence_test.cpp: timed sequences: the first step at once, waits by the frame's clocks, time scale 0.
#include <stdexcept>

#include "engine_test.h"

namespace rgtest {
namespace {

// Measures timed sequences in frames. Each test starts a waiter on the booted "Stage" screen,
// steps the harness a fixed number of frames and compares the frame numbers in the waiter's log
// with the expected ones. The log is shared between the sequence and the test, so it can still be
// read once the sequence has ended. RunningSequences() tells whether the screen has let go of it.
class Sequences : public EngineTest {
protected:
    void SetUp() override { BootOrFail("Stage"); }

    std::shared_ptr<SequenceLog> StartWaiter(double seconds, bool realtime, int repeats = 1)
    {
        auto log = std::make_shared<SequenceLog>();
        harness.Screen().Start(Waiter(&Time(), log, seconds, realtime, repeats));
        return log;
    }
};

TEST_F(Sequences, FirstStepRunsAtOnce)
{
    const auto log = StartWaiter(1, false);
    EXPECT_EQ(log->steps, std::vector<long>{0});
    EXPECT_EQ(harness.Screen().RunningSequences(), 1u);
}

struct WaitCase {
    double seconds;
    bool realtime;
    int repeats;
    std::vector<long> steps;  // frame of each step, the first one before any frame
};

void PrintTo(const WaitCase& c, std::ostream* out)
{
    *out << c.repeats << " x " << c.seconds << (c.realtime ? " real" : " game") << " s";
}

class WaitEnds : public Sequences, public testing::WithParamInterface<WaitCase> {};

TEST_P(WaitEnds, OnTheFirstFrameWhoseClockHasReachedIt)
{
    const WaitCase& c = GetParam();
    const auto log = StartWaiter(c.seconds, c.realtime, c.repeats);
    // Goes 30 frames past the last expected step, so a step too many would show in the log.
    harness.Step(c.steps.back() + 30);
    EXPECT_EQ(log->steps, c.steps);
    EXPECT_TRUE(log->ended);
    EXPECT_EQ(harness.Screen().RunningSequences(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    AtSixtyFramesASecond, WaitEnds,
    testing::Values(WaitCase{4, false, 1, {0, 240}},  // 240 steps of 1/60 fall short of 4 by rounding
                    WaitCase{0.5, false, 4, {0, 30, 60, 90, 120}}, WaitCase{0.1, true, 3, {0, 6, 12, 18}},
                    WaitCase{0, false, 2, {0, 1, 2}}));  // a zero wait still yields to the next frame

TEST_F(Sequences, GameTimeWaitStandsStillAtTimeScaleZeroAndRealTimeWaitDoesNot)
{
    const auto game = StartWaiter(1, false);
    const auto real = StartWaiter(1, true);
    harness.Engine().SetTimeScale(0);
    harness.Step(120);
    EXPECT_EQ(game->steps, std::vector<long>{0});
    EXPECT_EQ(real->steps, (std::vector<long>{0, 60}));
    EXPECT_EQ(Time().gameTime, 0);

    harness.Engine().SetTimeScale(1);
    harness.Step(60);
    // The 120 frames at scale 0 add nothing to the game clock, so the full second is still to
    // come: 120 + 60 = frame 180.
    EXPECT_EQ(game->steps, (std::vector<long>{0, 180}));
}

TEST_F(Sequences, HalfTimeScaleDoublesAGameWait)
{
    const auto game = StartWaiter(1, false);
    harness.Engine().SetTimeScale(0.5f);
    harness.Step(150);
    // Each frame adds half of 1/60 s of game time, so one second takes 120 frames.
    EXPECT_EQ(game->steps, (std::vector<long>{0, 120}));
}

engine::Sequence FailAfter(double seconds)
{
    // Waiting first puts the throw in a later frame instead of inside Start, whose first step runs
    // at once.
    co_await engine::Wait(seconds);
    throw std::runtime_error("rope snapped");
}

TEST_F(Sequences, ASequenceThatThrowsEndsWithALogLineAndTheOthersGoOn)
{
    harness.Screen().Start(FailAfter(0.5));
    const auto other = StartWaiter(1, false);
    harness.Step(60);
    EXPECT_EQ(harness.LogLinesWith("A timed sequence failed: rope snapped").size(), 1u);
    EXPECT_EQ(other->steps, (std::vector<long>{0, 60}));
    // Zero needs both to be gone: the failed sequence and the waiter that finished at frame 60.
    EXPECT_EQ(harness.Screen().RunningSequences(), 0u);
}

}  // namespace
}  // namespace rgtest
