// skeleton_test.cpp: the skeletal runtime: completion events by name, replaced animations, posing.
#include "engine/skeleton.h"

#include <cmath>

#include "engine_test.h"

namespace rgtest {
namespace {

// The tests play animations on a skeleton of the "Stage" screen frame by frame and compare what it
// reports with exact frame numbers and corner positions. The fixture boots the screen and adds a
// completion handler that notes each finished animation with the frame it finished on. A test then
// starts animations on track 0, steps the harness, and reads the notes, the track or the pose. At
// 60 frames a second "short" takes 30 frames (0.5 s) and "long" takes 120.
struct Completed {
    std::string animation;
    long frame;
    friend bool operator==(const Completed&, const Completed&) = default;
    // GoogleTest finds this by its name and prints a failed comparison as short@30 instead of raw
    // bytes.
    friend void PrintTo(const Completed& c, std::ostream* out) { *out << c.animation << '@' << c.frame; }
};

class Skeletons : public EngineTest {
protected:
    void SetUp() override
    {
        BootOrFail("Stage");
        skeleton = harness.Get<engine::Skeleton>("Figure");
        // A fatal failure here leaves SetUp before the pointer is used, and GoogleTest then skips
        // the test body.
        ASSERT_NE(skeleton, nullptr);
        // Handlers add up: the ones a test registers later run beside this one, so `completed`
        // keeps filling in every test.
        skeleton->OnComplete([this](const std::string& name) { completed.push_back({name, Time().frameCount}); });
    }

    engine::Skeleton* skeleton = nullptr;
    std::vector<Completed> completed;
};

TEST_F(Skeletons, CompletionNamesItsAnimationOnce)
{
    ASSERT_TRUE(skeleton->SetAnimation(0, "short", false));
    // Four times the length of "short", so a completion repeated while the last frame is held
    // would show in the list.
    harness.Step(120);
    EXPECT_EQ(completed, (std::vector<Completed>{{"short", 30}}));
    EXPECT_EQ(skeleton->CurrentAnimation(), "short");  // holds its last frame
    EXPECT_DOUBLE_EQ(skeleton->TrackTime(), 0.5);
}

TEST_F(Skeletons, AnAnimationReplacedBeforeItsEndDoesNotComplete)
{
    skeleton->SetAnimation(0, "long", false);
    harness.Step(60);
    // "long" is halfway through its 120 frames. "short" starts at frame 60 and ends at 90, and the
    // remaining steps go well past frame 120, where "long" would have ended.
    skeleton->SetAnimation(0, "short", false);
    harness.Step(180);
    EXPECT_EQ(completed, (std::vector<Completed>{{"short", 90}}));
}

TEST_F(Skeletons, ALoopingAnimationCompletesAtTheEndOfEveryLoop)
{
    skeleton->SetAnimation(0, "short", true);
    harness.Step(120);
    EXPECT_EQ(completed, (std::vector<Completed>{{"short", 30}, {"short", 60}, {"short", 90}, {"short", 120}}));
}

TEST_F(Skeletons, ACompletionHandlerMayStartTheNextAnimation)
{
    skeleton->OnComplete([this](const std::string& name) {
        // The track is replaced from inside its own completion call. "long" starts at frame 30 and
        // needs 120 more, hence 150.
        if (name == "short") skeleton->SetAnimation(0, "long", false);
    });
    skeleton->SetAnimation(0, "short", false);
    harness.Step(200);
    EXPECT_EQ(completed, (std::vector<Completed>{{"short", 30}, {"long", 150}}));
}

TEST_F(Skeletons, AHandlerAddedByAHandlerHearsTheNextCompletion)
{
    std::vector<long> late;
    bool added = false;
    skeleton->OnComplete([&, this](const std::string&) {
        // The loop completes again at frame 60; without this guard that would add another 40
        // handlers.
        if (added) return;
        added = true;
        // Enough new handlers to move every one, were they kept in one block, while this one runs.
        for (int i = 0; i < 40; ++i)
            skeleton->OnComplete([&late, this](const std::string&) { late.push_back(Time().frameCount); });
    });
    skeleton->SetAnimation(0, "short", true);
    harness.Step(60);
    EXPECT_EQ(completed, (std::vector<Completed>{{"short", 30}, {"short", 60}}));
    // Forty entries of 60: each late handler ran once, at the second loop's end, and none during
    // the call that added it.
    EXPECT_EQ(late, std::vector<long>(40, 60));
}

TEST_F(Skeletons, ClearedTracksAndTimeScaleZeroCompleteNothing)
{
    skeleton->SetAnimation(0, "short", false);
    harness.Engine().SetTimeScale(0);
    harness.Step(60);
    EXPECT_DOUBLE_EQ(skeleton->TrackTime(), 0);
    // Time runs again before the track is cleared, so an uncleared "short" would complete within
    // the next 60 frames.
    harness.Engine().SetTimeScale(1);
    skeleton->ClearTracks();
    harness.Step(60);
    EXPECT_EQ(skeleton->CurrentAnimation(), "");
    EXPECT_TRUE(completed.empty());
}

TEST_F(Skeletons, UnknownAnimationsAndSkinsChangeNothing)
{
    EXPECT_FALSE(skeleton->SetAnimation(0, "dance", false));
    EXPECT_FALSE(skeleton->SetAnimation(1, "short", false));  // only track 0
    EXPECT_EQ(skeleton->CurrentAnimation(), "");
    EXPECT_FALSE(skeleton->SetSkin("gold"));
    EXPECT_EQ(skeleton->SkinName(), "plain");
}

// The stick's arm bone sits 10 units right of the root; "short" turns it by 90 degrees.
TEST_F(Skeletons, PoseFollowsTheAnimationAndTheSkin)
{
    auto pose = skeleton->Pose();
    ASSERT_EQ(pose.size(), 1u);
    EXPECT_EQ(pose[0].image, "stick/arm");  // the setup attachment comes from the default skin
    // The bone is at x 10 and the image's bottom left corner lies 50 left of it and 5 below, which
    // gives (-40, -5).
    EXPECT_NEAR(pose[0].corners[0].x, 10 - 50, 1e-4);
    EXPECT_NEAR(pose[0].corners[0].y, -5, 1e-4);

    skeleton->SetAnimation(0, "short", false);
    harness.Step(30);
    pose = skeleton->Pose();
    ASSERT_EQ(pose.size(), 1u);
    // A quarter turn counterclockwise takes the offset (-50, -5) to (5, -50); with the bone's 10
    // added, x is 15.
    EXPECT_NEAR(pose[0].corners[0].x, 10 + 5, 1e-3);  // bottom left, turned a quarter
    EXPECT_NEAR(pose[0].corners[0].y, -50, 1e-3);
}

TEST_F(Skeletons, SetupPoseHoldsUntilTheTrackMovesOn)
{
    const auto setup = skeleton->Pose();
    ASSERT_EQ(setup.size(), 1u);
    skeleton->SetAnimation(0, "short", false);
    harness.Step(15);  // the arm half turned
    ASSERT_GT(std::abs(skeleton->Pose()[0].corners[0].x - setup[0].corners[0].x), 1);

    skeleton->SetToSetupPose();
    EXPECT_TRUE(skeleton->InSetupPose());
    EXPECT_EQ(skeleton->CurrentAnimation(), "short") << "the track stays; only the bones go back";
    const auto posed = skeleton->Pose();
    ASSERT_EQ(posed.size(), 1u);
    for (std::size_t corner = 0; corner < 4; ++corner) {
        EXPECT_NEAR(posed[0].corners[corner].x, setup[0].corners[corner].x, 1e-4) << "corner " << corner;
        EXPECT_NEAR(posed[0].corners[corner].y, setup[0].corners[corner].y, 1e-4) << "corner " << corner;
    }
    harness.Engine().SetTimeScale(0);
    // These frames pass with the track standing still, and must not bring back the half-turned
    // arm.
    harness.Step(5);
    EXPECT_TRUE(skeleton->InSetupPose()) << "a track that does not move poses nothing";
    harness.Engine().SetTimeScale(1);
    harness.Step(1);
    EXPECT_FALSE(skeleton->InSetupPose());
    EXPECT_GT(std::abs(skeleton->Pose()[0].corners[0].x - setup[0].corners[0].x), 1);
}

// "grow" scales the arm with one value a key and hides it at 0.5 s, its keys listed out of order.
TEST_F(Skeletons, AScaleKeyWithOneValueScalesBothWaysAndSlotKeysMayComeInAnyOrder)
{
    skeleton->SetAnimation(0, "grow", false);
    harness.Step(15);
    auto pose = skeleton->Pose();
    ASSERT_EQ(pose.size(), 1u);
    // At 0.25 s the scale is 1.5 on both axes: 50 becomes 75 and 5 becomes 7.5, while the bone
    // itself stays at x 10.
    EXPECT_NEAR(pose[0].corners[0].x, 10 - 75, 1e-3);
    EXPECT_NEAR(pose[0].corners[0].y, -7.5, 1e-3);
    harness.Step(15);
    // A hidden slot is left out of the pose altogether, so no entry remains.
    EXPECT_TRUE(skeleton->Pose().empty());
}

}  // namespace
}  // namespace rgtest
