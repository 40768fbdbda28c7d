// screen_test.cpp: screen files with includes, finding objects, deferred loading, and bad files.
#include "engine_test.h"

namespace rgtest {
namespace {

using Screens = EngineTest;

// Takes one level only, in list order; children of the given objects are not visited.
std::vector<std::string> Names(const std::vector<std::unique_ptr<engine::GameObject>>& objects)
{
    std::vector<std::string> names;
    for (const auto& o : objects) names.push_back(o->name);
    return names;
}

TEST_F(Screens, IncludesAreExpandedInPlaceAndObjectsAreFoundByNameAndIndex)
{
    BootOrFail("Included");
    const engine::Screen& screen = harness.Screen();
    // The included objects stand among the roots at the place of their include, ahead of "After",
    // with no extra object around them.
    EXPECT_EQ(Names(screen.Roots()), (std::vector<std::string>{"PairA", "Single", "After"}));

    engine::GameObject* pair = screen.Find("PairA");
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(Names(pair->Children()), (std::vector<std::string>{"PairChild", "PairChild2"}));
    // Child counts from 0, and an index past the last child gives null, as the next check shows.
    EXPECT_EQ(pair->Child(1), screen.Find("PairChild2"));
    EXPECT_EQ(pair->Child(2), nullptr);
    EXPECT_EQ(screen.Find("Pair"), nullptr);  // exact names only

    // An included part can appear twice; Find gives the first in hierarchy order.
    engine::GameObject* after = screen.Find("After");
    ASSERT_NE(after, nullptr);
    ASSERT_NE(after->Child(0), nullptr);
    EXPECT_EQ(after->Child(0)->name, "Single");
    EXPECT_EQ(screen.Find("Single"), screen.Roots()[1].get());
    EXPECT_EQ(after->Child(0)->rect.anchoredPosition, (engine::Vec2{10, 20}));
}

TEST_F(Screens, LoadingWaitsForTheEndOfTheFrameThenEndsEverythingOfTheOldScreen)
{
    BootOrFail("Loader");
    // "First" asks for "Next" in its per-frame routine; the rest of that frame still runs.
    auto sequence = std::make_shared<SequenceLog>();
    // Zero waits resume in every frame, so five of them would give six steps if the load did not
    // cut the sequence short.
    harness.Screen().Start(Waiter(&Time(), sequence, 0, false, 5));
    const std::size_t mark = harness.LogMark();
    harness.Step(1);

    EXPECT_EQ(harness.Screen().Name(), "Next");
    // The boot counts as the first load, so one change of screen makes two.
    EXPECT_EQ(harness.Engine().ScreenLoads(), 2);
    EXPECT_EQ(sequence->steps, (std::vector<long>{0, 1}));  // resumed in step 5 of that frame, never again
    EXPECT_TRUE(sequence->ended);
    EXPECT_EQ(harness.Find("First"), nullptr);
    // The whole list is compared, so the order counts: the old screen's probes end, then the load
    // is logged, then the new probe is created. "Second" also reports one frame, which shows that
    // its routine still ran after "First" had asked for the load.
    EXPECT_EQ(harness.LogSince(mark),
              (std::vector<std::string>{"Probe First ended after 1 frames", "Probe Second ended after 1 frames",
                                        "Screen loaded: Next", "Probe Marker created"}));

    harness.Step(3);
    EXPECT_EQ(sequence->steps.size(), 2u);
    EXPECT_EQ(ProbeOn("Marker").Updates, 3);
}

TEST_F(Screens, TheLastRequestOfAFrameWins)
{
    BootOrFail("Stage");
    harness.Engine().LoadScreen("Loader");
    harness.Engine().LoadScreen("Next");
    // Asking changes nothing by itself; the current screen stays until the frame has run.
    EXPECT_EQ(harness.Screen().Name(), "Stage");
    harness.Step(1);
    EXPECT_EQ(harness.Screen().Name(), "Next");
    // Boot and "Next" make two, so "Loader" was dropped and not loaded on the way.
    EXPECT_EQ(harness.Engine().ScreenLoads(), 2);
}

// A screen to ask for and the pieces its log line must contain. Each piece is searched for on its
// own, so their order in the line is not checked.
struct BadScreen {
    std::string screen;
    std::vector<std::string> lineHas;  // what the one log line must say
};

// Shows a failing case by its screen name alone.
void PrintTo(const BadScreen& c, std::ostream* out) { *out << c.screen; }

class BadScreens : public EngineTest, public testing::WithParamInterface<BadScreen> {};

TEST_P(BadScreens, GiveOneLogLineAndTheCurrentScreenStays)
{
    BootOrFail("Stage");
    // This sequence is the witness that the old screen keeps running after the failed load.
    auto sequence = std::make_shared<SequenceLog>();
    harness.Screen().Start(Waiter(&Time(), sequence, 0.5, false, 4));
    // Taken after the boot, so that the lines of a good start are not counted against the bad
    // screen.
    const std::size_t mark = harness.LogMark();
    harness.Engine().LoadScreen(GetParam().screen);
    harness.Step(1);

    const auto lines = harness.LogSince(mark);
    // An ASSERT, because the checks below read lines[0].
    ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(lines);
    for (const auto& part : GetParam().lineHas) EXPECT_NE(lines[0].find(part), std::string::npos) << lines[0];
    EXPECT_EQ(harness.Screen().Name(), "Stage");
    // Still only the boot: a load that fails is not counted.
    EXPECT_EQ(harness.Engine().ScreenLoads(), 1);
    ASSERT_NE(harness.Find("Back"), nullptr);
    // With the frame above this makes 30, half a second at sixty frames a second, which is when
    // the sequence takes its second step.
    harness.Step(29);
    EXPECT_EQ(sequence->steps, (std::vector<long>{0, 30}));  // the old screen runs on
}

// The cases are numbered by gtest and not named after their screens, since "" and "../../outside"
// cannot be test names. An include that leads back to itself is reported as nesting too deep, and
// the limits on depth and object count have cases of their own.
INSTANTIATE_TEST_SUITE_P(
    Files, BadScreens,
    testing::Values(
        BadScreen{"Missing", {"Screen not available: Missing"}}, BadScreen{"", {"Screen not available: "}},
        BadScreen{"NotJson", {"screens/NotJson.json", "not a JSON object"}},
        BadScreen{"NoObjects", {"screens/NoObjects.json", "\"objects\" list"}},
        BadScreen{"NoName", {"screens/NoName.json", "no name"}},
        BadScreen{"WrongKind", {"screens/WrongKind.json", "\"position\" is not a number"}},
        BadScreen{"WrongButtonTarget", {"screens/WrongButtonTarget.json", "type must be string"}},
        BadScreen{"UnknownBehaviour", {"screens/UnknownBehaviour.json", "unknown behaviour \"Nope\""}},
        BadScreen{"BrokenClipUser", {"screens/BrokenClipUser.json", "clips/Broken.json", "unknown property \"size\""}},
        BadScreen{"MissingClipUser", {"screens/MissingClipUser.json", "clips/Nowhere.json", "not found"}},
        BadScreen{"BrokenSkeletonUser",
                  {"screens/BrokenSkeletonUser.json", "skeletons/broken.json", "bone \"arm\" comes before its parent"}},
        BadScreen{"UnknownSkin", {"screens/UnknownSkin.json", "no skin gold"}},
        BadScreen{"MissingInclude", {"screens/MissingInclude.json", "screens/parts/Nowhere.json", "not found"}},
        BadScreen{"IncludeCycle", {"screens/parts/Cycle", "nest too deep"}},
        BadScreen{"../../outside", {"Screen not available: ../../outside"}},
        BadScreen{"DeepNesting", {"screens/DeepNesting.json", "nests deeper than 64 levels"}},
        BadScreen{"HugeSize", {"screens/HugeSize.json", "\"size\" is out of range"}},
        BadScreen{"HugeFont", {"screens/HugeFont.json", "\"fontSize\" is out of range"}},
        BadScreen{"IncludeBomb", {"screens/parts/Bomb", "more than 20000 objects"}},
        BadScreen{"PositionAsText",
                  {"screens/PositionAsText.json", "object A", "\"position\" is not a pair of numbers"}},
        BadScreen{"ClipNameAsNumber",
                  {"screens/ClipNameAsNumber.json", "\"clips\" holds something that is not a string"}},
        BadScreen{"ColorAsNumber", {"screens/ColorAsNumber.json", "\"color\" is not three or four numbers"}},
        // What is wrong in an included file is said of that file, not of the screen that includes it.
        BadScreen{"WrongKindInAPart",
                  {"Screen WrongKindInAPart not loaded: screens/parts/WrongSize.json", "object Sized",
                   "\"size\" is not a pair of numbers"}}));

TEST_F(Screens, ANewScreenStartsAtFullPaceAndAFailedLoadKeepsTheOldPace)
{
    BootOrFail("Stage");
    // Set before the load is asked for, so the failed load has a changed pace to preserve. It also
    // shows that requests are dealt with while the game clock stands still.
    harness.Engine().SetTimeScale(0);
    harness.Engine().LoadScreen("Missing");
    harness.Step(1);
    EXPECT_EQ(harness.Screen().Name(), "Stage");
    EXPECT_EQ(Time().timeScale, 0) << "a pause stays a pause when the next screen cannot load";
    harness.Engine().LoadScreen("Next");
    harness.Step(1);
    EXPECT_EQ(harness.Screen().Name(), "Next");
    // Nothing in the test set this back to 1; the successful load did.
    EXPECT_EQ(Time().timeScale, 1);
}

TEST_F(Screens, BootingAScreenThatCannotLoadLeavesNoScreen)
{
    EXPECT_FALSE(harness.Boot("NotJson"));
    EXPECT_EQ(harness.Engine().CurrentScreen(), nullptr);
    harness.Step(2);  // frames without a screen are harmless
    // A failed boot leaves the harness usable, so a good screen can be booted after it.
    EXPECT_TRUE(harness.Boot("Stage"));
}

}  // namespace
}  // namespace rgtest
