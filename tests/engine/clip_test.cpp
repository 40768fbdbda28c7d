// clip_test.cpp: clips: tracks move their objects, events fire exactly once when their time is crossed.
#include "engine/clip.h"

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
