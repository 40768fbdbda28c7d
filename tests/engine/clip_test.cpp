// clip_test.cpp: clips: tracks move their objects, events fire exactly once when their time is crossed.
#include "engine/clip.h"

#include <cmath>

#include "engine/skeleton.h"

#include "engine_test.h"

namespace rgtest {
namespace {

using Marked = Probe::Marked;

class Clips : public EngineTest {
protected:
    // Takes options so that a derived fixture can change the frame limits before the harness is
    // built.
    explicit Clips(HarnessOptions options = FixtureOptions()) : EngineTest(std::move(options)) {}
    void SetUp() override { BootOrFail("Stage"); }

    engine::ClipPlayer& Player() { return *harness.Get<engine::ClipPlayer>("Figure"); }
    // Each mark pairs an event's argument with the number of the frame it fired on.
    const std::vector<Marked>& Marks() { return ProbeOn("Figure").Marks; }
    float FigureX() { return harness.Find("Figure")->rect.anchoredPosition.x; }
};

TEST_F(Clips, EventsFireOnceOnTheFrameTheirTimeIsCrossed)
{
    Player().Play("Beat");
    harness.Step(30);
    // Frames last 1/60 second, so 30 of them are half of this one-second clip.
    EXPECT_FLOAT_EQ(FigureX(), 50);  // halfway along its track
    // Goes on well past the end at frame 60, so an event fired twice would show in the marks.
    harness.Step(90);
    EXPECT_EQ(Marks(), (std::vector<Marked>{{"start", 1}, {"half", 30}, {"end", 60}}));
    EXPECT_FALSE(Player().IsPlaying());
    EXPECT_FLOAT_EQ(FigureX(), 100);  // the last key holds
}

TEST_F(Clips, ALoopingClipFiresItsEventOncePerLoop)
{
    Player().Play("Loop");
    harness.Step(120);
    // The event is at 0.25 seconds in a loop of 0.5, so it falls on frame 15 and every 30 frames
    // after that.
    EXPECT_EQ(Marks(), (std::vector<Marked>{{"beat", 15}, {"beat", 45}, {"beat", 75}, {"beat", 105}}));
    EXPECT_TRUE(Player().IsPlaying("Loop"));
}

TEST_F(Clips, TimeScaleZeroHoldsTheClip)
{
    Player().Play("Beat");
    harness.Step(10);
    harness.Engine().SetTimeScale(0);
    harness.Step(100);
    EXPECT_EQ(Marks(), (std::vector<Marked>{{"start", 1}}));
    harness.Engine().SetTimeScale(1);
    harness.Step(20);
    // Frames are numbered even while the clip is held: 10 before, 100 held and 20 after make 130,
    // though the clip itself has played only 30.
    EXPECT_EQ(Marks().back(), (Marked{"half", 130}));
}

TEST_F(Clips, AnEventThatStopsItsOwnClipEndsItThere)
{
    Player().Play("StopSelf");
    harness.Step(60);
    EXPECT_FALSE(Player().IsPlaying());
    EXPECT_TRUE(Marks().empty());  // not even the event at the same time, listed after the stop
}

TEST_F(Clips, AnEventThatReplacesItsOwnClipStartsTheNewOneFromItsStart)
{
    Player().Play("ReplaceSelf");
    harness.Step(120);
    // The clip is replaced on frame 6 and the new one starts on the next, so its usual frames 1,
    // 30 and 60 become 7, 36 and 66.
    EXPECT_EQ(Marks(), (std::vector<Marked>{{"start", 7}, {"half", 36}, {"end", 66}}));  // never "old"
}

TEST_F(Clips, KeysHoldAndBlendAtTheirEdges)
{
    // x: -0 at 0, 30 at 0.5 and straight on to 60 at the same time, 60 until 1.5, 0 at 2.
    Player().Play("Edges");
    EXPECT_TRUE(std::signbit(FigureX()));  // the first key's own value, sign and all
    harness.Step(15);
    EXPECT_FLOAT_EQ(FigureX(), 15);
    harness.Step(30);
    EXPECT_EQ(FigureX(), 60);  // past the second key of 0.5: equal keys hold
    harness.Step(30);
    EXPECT_EQ(FigureX(), 60);
    harness.Step(30);
    EXPECT_FLOAT_EQ(FigureX(), 30);
    harness.Step(45);
    EXPECT_EQ(FigureX(), 0);  // the last key holds
    EXPECT_FALSE(Player().IsPlaying());
    Player().Play("Edges");  // played again, from its start
    EXPECT_TRUE(std::signbit(FigureX()));
}

/// Clips that start or stop other players: a player later in hierarchy order moves in the frame it
/// was started (the frame's walk has not reached it yet), an earlier one from the next frame.
struct RelayCase {
    std::vector<std::pair<std::string, std::string>> plays;  // object and clip, in this order
    std::string watched;
    std::vector<Marked> marks;  // the watched probe's, after 50 frames
    float x;                    // the watched object's
};
class ClipRelay : public EngineTest, public testing::WithParamInterface<RelayCase> {
protected:
    void SetUp() override { BootOrFail("Relay"); }
};

TEST_P(ClipRelay, PlayersMoveInHierarchyOrder)
{
    for (const auto& [object, clip] : GetParam().plays) harness.Get<engine::ClipPlayer>(object)->Play(clip);
    harness.Step(50);
    EXPECT_EQ(ProbeOn(GetParam().watched).Marks, GetParam().marks);
    EXPECT_FLOAT_EQ(harness.Find(GetParam().watched)->rect.anchoredPosition.x, GetParam().x);
}
INSTANTIATE_TEST_SUITE_P(
    Relays, ClipRelay,
    testing::Values(
        // First's event on frame 15 starts Second, which moves in that frame: 36 steps of Beat's 1 s.
        RelayCase{{{"First", "CallSecond"}}, "Second", {{"start", 15}, {"half", 44}}, 100.0f * 36 / 60},
        // Second's event starts First, whose turn that frame has passed: 35 steps.
        RelayCase{{{"Second", "CallFirst"}}, "First", {{"start", 16}, {"half", 45}}, 100.0f * 35 / 60},
        // First's event stops Second before Second's step of frame 15: 14 steps.
        RelayCase{{{"Second", "Beat"}, {"First", "StopSecond"}}, "Second", {{"start", 1}}, 100.0f * 14 / 60}));

TEST_F(Clips, ASkeletonAnimatedByItsScreenFileMovesFromTheFirstFrame)
{
    BootOrFail("Relay");
    harness.Step(30);
    const auto* dancer = harness.Get<engine::Skeleton>("Dancer");
    ASSERT_NE(dancer, nullptr);
    EXPECT_DOUBLE_EQ(dancer->TrackTime(), 0.5);
}

class ClipsInLongFrames : public Clips {
protected:
    ClipsInLongFrames() : Clips(LongFrames()) {}
    static HarnessOptions LongFrames()
    {
        HarnessOptions options = FixtureOptions();
        // Above the 1.5 and 1.2 seconds used below, so those frames are not cut short.
        options.maxDeltaTime = 2;
        return options;
    }
};

TEST_F(ClipsInLongFrames, OneLongFrameFiresEveryEventItCrossesOnce)
{
    Player().Play("Beat");
    harness.LongFrame(1.5);
    harness.Step(10);
    // All three fall within the first frame, in the order of their times, and the ten further
    // frames add none.
    EXPECT_EQ(Marks(), (std::vector<Marked>{{"start", 1}, {"half", 1}, {"end", 1}}));
}

TEST_F(ClipsInLongFrames, OneLongFrameAcrossTwoLoopsFiresBothBeats)
{
    Player().Play("Loop");
    harness.LongFrame(1.2);  // beats at 0.25 and 0.75; the next is due at 1.25
    EXPECT_EQ(Marks().size(), 2u);
    harness.Step(3);
    // 1.2 seconds and three frames of 1/60 make 1.25, so the third beat comes on frame 4.
    EXPECT_EQ(Marks(), (std::vector<Marked>{{"beat", 1}, {"beat", 1}, {"beat", 4}}));
}

}  // namespace
}  // namespace rgtest
