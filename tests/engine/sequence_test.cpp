// sequence_test.cpp: timed sequences: the first step at once, waits by the frame's clocks, time scale 0,
// one sequence awaiting another, and the sequences of a behaviour ending with it.
#include <stdexcept>

#include "engine/missing_object.h"

#include "engine_test.h"

namespace rgtest {
namespace {

// Every test here starts on "Stage" before any frame has run, so the numbers in a step log are
// frames since the boot.
class Sequences : public EngineTest {
protected:
    void SetUp() override { BootOrFail("Stage"); }

    // The log is shared between the test and the coroutine, so it can be read after the sequence
    // has ended and its frame is gone.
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

// A wait repeated some number of times, with the frames expected of it. `steps` holds repeats + 1
// entries: three waits of 0.1 s are 6 frames each and give 0, 6, 12, 18.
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
    // Runs 30 frames past the last expected step, so a late step appears in the log with its real
    // frame number instead of just being absent.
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
    // Both waits are of 60 frames. With the scale at 0 only the real clock moves, so the real wait
    // ends at frame 60 and the game wait has not begun to count down.
    harness.Engine().SetTimeScale(0);
    harness.Step(120);
    EXPECT_EQ(game->steps, std::vector<long>{0});
    EXPECT_EQ(real->steps, (std::vector<long>{0, 60}));
    EXPECT_EQ(Time().gameTime, 0);

    harness.Engine().SetTimeScale(1);
    harness.Step(60);
    // 120 frames standing still and 60 at full pace make 180.
    EXPECT_EQ(game->steps, (std::vector<long>{0, 180}));
}

TEST_F(Sequences, HalfTimeScaleDoublesAGameWait)
{
    const auto game = StartWaiter(1, false);
    harness.Engine().SetTimeScale(0.5f);
    harness.Step(150);
    // One game second takes two real seconds at half pace, which is 120 frames.
    EXPECT_EQ(game->steps, (std::vector<long>{0, 120}));
}

// Waits before it throws, so the exception comes while a frame resumes the sequence and not inside
// the call that started it.
engine::Sequence FailAfter(double seconds)
{
    co_await engine::Wait(seconds);
    throw std::runtime_error("rope snapped");
}

TEST_F(Sequences, ASequenceThatThrowsEndsWithALogLineAndTheOthersGoOn)
{
    // Started first and due to fail at frame 30, halfway through the other one's wait, so the
    // failure has every chance to disturb it.
    harness.Screen().Start(FailAfter(0.5));
    const auto other = StartWaiter(1, false);
    harness.Step(60);
    EXPECT_EQ(harness.LogLinesWith("A timed sequence failed: rope snapped").size(), 1u);
    EXPECT_EQ(other->steps, (std::vector<long>{0, 60}));
    EXPECT_EQ(harness.Screen().RunningSequences(), 0u);
}

/// Marks the log as ended when the sequence's frame is destroyed, however it ends.
struct Ends {
    std::shared_ptr<SequenceLog> log;
    ~Ends() { log->ended = true; }
};

/// Logs, awaits `inner` to its end, logs, waits a quarter second, logs.
engine::Sequence Awaiting(const engine::Time* time, std::shared_ptr<SequenceLog> log, engine::Sequence inner)
{
    const Ends witness{log};
    log->steps.push_back(time->frameCount);
    // An exception from `inner` comes out of this line and ends this sequence too, so the steps
    // below are not logged.
    co_await std::move(inner);
    log->steps.push_back(time->frameCount);
    co_await engine::Wait(0.25);
    log->steps.push_back(time->frameCount);
}

// `outerSteps` holds three frames: the start, the end of the inner sequence, and a quarter second
// after that.
struct AwaitCase {
    int innerRepeats;
    std::vector<long> innerSteps;
    std::vector<long> outerSteps;
};

void PrintTo(const AwaitCase& c, std::ostream* out) { *out << "inner of " << c.innerRepeats << " half-second waits"; }

class AnAwaitedSequence : public Sequences, public testing::WithParamInterface<AwaitCase> {};

TEST_P(AnAwaitedSequence, RunsAtOnceAndTheAwaitingOneGoesOnInTheFrameItEnds)
{
    const AwaitCase& c = GetParam();
    const auto inner = std::make_shared<SequenceLog>();
    const auto outer = std::make_shared<SequenceLog>();
    // The inner sequence is made here as an argument but does nothing until the outer one awaits
    // it.
    harness.Screen().Start(Awaiting(&Time(), outer, Waiter(&Time(), inner, 0.5, false, c.innerRepeats)));
    EXPECT_EQ(inner->steps, std::vector<long>{0}) << "its first step runs when it is awaited";
    harness.Step(c.outerSteps.back() + 30);
    EXPECT_EQ(inner->steps, c.innerSteps);
    EXPECT_EQ(outer->steps, c.outerSteps);
    EXPECT_TRUE(inner->ended);
    EXPECT_EQ(harness.Screen().RunningSequences(), 0u);
}

// Two half-second waits end at frame 60, and a quarter second is 15 frames more, so the outer one
// logs 75. With no waits the inner one ends during the await, and the outer one logs frame 0
// twice.
INSTANTIATE_TEST_SUITE_P(HalfSecondWaits, AnAwaitedSequence,
                         testing::Values(AwaitCase{2, {0, 30, 60}, {0, 60, 75}},
                                         AwaitCase{0, {0}, {0, 0, 15}}));  // ended in its first step

TEST_F(Sequences, WhatAnAwaitedSequenceThrowsEndsTheOneAwaitingIt)
{
    const auto outer = std::make_shared<SequenceLog>();
    harness.Screen().Start(Awaiting(&Time(), outer, FailAfter(0.5)));
    harness.Step(60);
    // Two sequences end by this one exception, but it is logged once.
    EXPECT_EQ(harness.LogLinesWith("A timed sequence failed: rope snapped").size(), 1u);
    EXPECT_EQ(outer->steps, std::vector<long>{0});
    EXPECT_TRUE(outer->ended);
    EXPECT_EQ(harness.Screen().RunningSequences(), 0u);
}

/// How a behaviour leaves off, with whether its sequences are gone before another frame runs.
struct Leaving {
    const char* how;
    bool endsBeforeTheNextFrame;
};

void PrintTo(const Leaving& c, std::ostream* out) { *out << c.how; }

class ABehavioursSequences : public Sequences, public testing::WithParamInterface<Leaving> {
protected:
    // Any `how` other than "stopped" just disables the probe, so a new way of leaving needs a
    // branch here as well as a case below.
    void Leave(Probe& probe)
    {
        if (std::string(GetParam().how) == "stopped")
            engine::StopForMissingObject(engine::MissingObject(probe, "Probe stopped: no object named \"Rope\""));
        else
            probe.enabled = false;
    }
};

TEST_P(ABehavioursSequences, EndWithItAndTheScreensOwnGoOn)
{
    Probe& probe = ProbeOn("Back");
    const auto own = std::make_shared<SequenceLog>();
    const auto awaited = std::make_shared<SequenceLog>();
    const auto outer = std::make_shared<SequenceLog>();
    const auto screens = std::make_shared<SequenceLog>();
    // The second argument ties the sequence to the probe. The one started without it below belongs
    // to the screen alone.
    harness.Screen().Start(Waiter(&Time(), own, 0.5, false, 10), &probe);
    harness.Screen().Start(Awaiting(&Time(), outer, Waiter(&Time(), awaited, 0.5, false, 10)), &probe);
    harness.Screen().Start(Waiter(&Time(), screens, 0.5, false, 4));
    // Stops between steps: each half-second sequence has logged frame 30 and is waiting for frame
    // 60.
    harness.Step(40);
    Leave(probe);
    // A stopped probe loses its sequences during the call itself; for a disabled one they must not
    // all be gone yet.
    EXPECT_EQ(own->ended && awaited->ended && outer->ended, GetParam().endsBeforeTheNextFrame);
    // Goes on to frame 120, past frames 60, 90 and 120, where the probe's sequences would have
    // stepped had they lived.
    harness.Step(80);
    EXPECT_EQ(own->steps, (std::vector<long>{0, 30}));
    EXPECT_EQ(awaited->steps, (std::vector<long>{0, 30}));
    EXPECT_EQ(outer->steps, std::vector<long>{0});
    EXPECT_TRUE(own->ended && awaited->ended && outer->ended);
    EXPECT_EQ(screens->steps, (std::vector<long>{0, 30, 60, 90, 120}));
}

INSTANTIATE_TEST_SUITE_P(Leaving, ABehavioursSequences,
                         testing::Values(Leaving{"stopped", true}, Leaving{"disabled", false}),
                         [](const testing::TestParamInfo<Leaving>& c) { return std::string(c.param.how); });

TEST_F(Sequences, OfABehaviourThatGoesEndWithIt)
{
    // Held by the test and not by the screen, so the test decides when the object goes.
    auto object = std::make_unique<engine::GameObject>("Passing", harness.Screen());
    // The object owns the probe, so this reference is good only until the reset below.
    Probe& probe = object->Add(std::make_unique<Probe>());
    const auto log = std::make_shared<SequenceLog>();
    harness.Screen().Start(Waiter(&Time(), log, 0.5, false, 10), &probe);
    object.reset();
    // Checked before another frame runs: destroying the behaviour is enough to end its sequence.
    EXPECT_TRUE(log->ended);
    // The wait would have ended at frame 30, so 60 frames show that nothing resumes the destroyed
    // sequence.
    harness.Step(60);
    EXPECT_EQ(log->steps, std::vector<long>{0});
}

}  // namespace
}  // namespace rgtest
