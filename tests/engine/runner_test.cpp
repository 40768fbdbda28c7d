// runner_test.cpp: the headless runner's ends, input scripts through the real input path, and
// determinism: the same seed and script give the same run.
#include "engine/headless/headless_runner.h"

#include <functional>
#include <sstream>

#include "engine/clip.h"
#include "engine/headless/input_script.h"
#include "engine_test.h"

namespace rgtest {
namespace {

// Throws on a script that does not parse, so a mistake in a test's own script fails that test with
// the parser's message instead of running without events.
std::vector<engine::ScriptEvent> Script(const std::string& text)
{
    std::string error;
    auto events = engine::ParseInputScript(text, error);
    if (!events) throw std::invalid_argument(error);
    return *events;
}

struct RunCase {
    std::string screen;
    std::optional<std::string> untilScreen;
    std::optional<double> seconds;
    int exit;
    long frames;
};

void PrintTo(const RunCase& c, std::ostream* out)
{
    *out << c.screen << " until " << c.untilScreen.value_or("-") << " for " << c.seconds.value_or(-1) << " s";
}

// The fixture already brings gtest's Test base, so the parameter comes through WithParamInterface;
// TestWithParam would add a second Test base.
class Runs : public EngineTest, public testing::WithParamInterface<RunCase> {};

TEST_P(Runs, EndAfterTheirTimeOrOnTheirScreen)
{
    const RunCase& c = GetParam();
    BootOrFail(c.screen);
    engine::HeadlessOptions options;
    options.untilScreen = c.untilScreen;
    options.seconds = c.seconds;
    engine::HeadlessRunner runner(harness.Engine(), options);
    EXPECT_EQ(runner.Run(), c.exit);
    EXPECT_EQ(runner.Frames(), c.frames);
}

// Frames are 1/60 s long: 2.0 s is 120 frames and 1.0 s is 60. Loader asks for "Next" in its first
// frame, so that run ends after 1. A run that is already on its wanted screen ends after 0 frames,
// and so needs no time limit.
INSTANTIATE_TEST_SUITE_P(Table, Runs,
                         testing::Values(RunCase{"Stage", std::nullopt, 2.0, engine::HeadlessRunner::kFinished, 120},
                                         RunCase{"Loader", "Next", 5.0, engine::HeadlessRunner::kFinished, 1},
                                         RunCase{"Stage", "Next", 1.0, engine::HeadlessRunner::kScreenNotReached, 60},
                                         RunCase{"Stage", "Stage", std::nullopt, engine::HeadlessRunner::kFinished,
                                                 0}));

using Scripts = EngineTest;

// The table above ends "Stage until Stage" at frame 0. With a script the starting screen does not
// count, and as this tap leads nowhere else the run uses its whole second, 60 frames, and reports
// the screen as not reached.
TEST_F(Scripts, AScriptedRunCountsItsFirstScreenOnlyOnceItHasLeftIt)
{
    BootOrFail("Stage");
    engine::HeadlessOptions options;
    options.untilScreen = "Stage";
    options.seconds = 1;
    options.script = Script("0.5 tap 0 0\n");
    engine::HeadlessRunner runner(harness.Engine(), options);
    EXPECT_EQ(runner.Run(), engine::HeadlessRunner::kScreenNotReached);
    EXPECT_EQ(runner.Frames(), 60);
}

TEST_F(Scripts, EventsReachTheScreenThroughTheInputPath)
{
    BootOrFail("Stage");
    engine::HeadlessOptions options;
    options.seconds = 3;
    options.script = Script(
        "# taps on the stage\n"
        "0.5 tap-object Left   # the centre of Left\n"
        "\n"
        "1.0 press Mark\n"
        "1.5 down 600 0\n"
        "1.6 up 600 0\n"
        "  2 tap 600 0\n"
        "2.5 key Escape\n"
        "2.6 tap-object Nobody\n");
    engine::HeadlessRunner runner(harness.Engine(), options);
    bool escape = false;
    // KeyDown is asked in every frame and the answer is kept, since the key may be down in one
    // frame only.
    runner.BeforeEachFrame([&](engine::Engine& e, double) { escape = escape || e.GetInput().KeyDown("Escape"); });
    EXPECT_EQ(runner.Run(), 0);

    // The tap at 0.5 s comes after 30 frames and is marked in frame 31. The pointer that goes down
    // at 1.5 s and up at 1.6 s gives a single mark, at the release. The event for a missing object
    // costs one log line, and the run still returns 0.
    std::vector<Probe::Marked> expected{{"Left", 31}, {"Left", 61}, {"Right", 96}, {"Right", 121}};
    EXPECT_EQ(ProbeOn("Back").Marks, expected);
    EXPECT_TRUE(escape);
    EXPECT_EQ(harness.LogLinesWith("Input script line 9: nothing named Nobody").size(), 1u);
}

struct BadLine {
    std::string text;
    std::string error;
};

void PrintTo(const BadLine& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class BadScripts : public testing::TestWithParam<BadLine> {};

TEST_P(BadScripts, NameTheLineAtFault)
{
    std::string error;
    EXPECT_FALSE(engine::ParseInputScript("0.5 tap 0 0\n" + GetParam().text + "\n", error));
    EXPECT_EQ(error, GetParam().error);
}

// A number that is readable but too large, such as 3e7, is "out of range". 1e999 does not fit a
// double, so it counts as not given and the event is "incomplete", as is one with a negative time.
// A trailing comment does not count as an argument, so "press" followed only by a comment is
// incomplete too.
INSTANTIATE_TEST_SUITE_P(Lines, BadScripts,
                         testing::Values(BadLine{"soon tap 1 2", "line 2: expected a time in seconds"},
                                         BadLine{"1", "line 2: expected an event after the time"},
                                         BadLine{"1 jump", "line 2: unknown event \"jump\""},
                                         BadLine{"1 tap 10", "line 2: incomplete \"tap\" event"},
                                         BadLine{"-1 tap 0 0", "line 2: incomplete \"tap\" event"},
                                         BadLine{"1 tap-object", "line 2: incomplete \"tap-object\" event"},
                                         BadLine{"1 press   # nothing to press", "line 2: incomplete \"press\" event"},
                                         BadLine{"1 key", "line 2: incomplete \"key\" event"},
                                         BadLine{"1e9 key A", "line 2: a number of \"key\" is out of range"},
                                         BadLine{"1 tap 3e7 0", "line 2: a number of \"tap\" is out of range"},
                                         BadLine{"1 tap 0 1e999", "line 2: incomplete \"tap\" event"}));

TEST(ScriptOrder, EventsPlayInTimeOrderAndTiesKeepTheirLines)
{
    // A moves ahead because it is due at 1 s. B and C are both due at 2 s and keep the order of
    // their lines.
    const auto events = Script("2 key B\n1 key A\n2 key C\n");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].subject, "A");
    EXPECT_EQ(events[1].subject, "B");
    EXPECT_EQ(events[2].subject, "C");
}

// A run's fingerprint: every object's rect and state after the run, every mark and every log line.
std::size_t Fingerprint(std::uint64_t seed)
{
    HarnessOptions options = FixtureOptions();
    options.seed = seed;
    ScreenHarness harness(options);
    // The behaviour must be registered before Boot, since a screen that uses an unknown behaviour
    // does not load.
    RegisterProbe(harness.Registry());
    // If Stage cannot boot, every seed gives 0, and the test below fails on its EXPECT_NE.
    if (!harness.Boot("Stage")) return 0;
    harness.Get<engine::ClipPlayer>("Figure")->Play("Loop");
    engine::HeadlessOptions run;
    run.seconds = 5;
    run.script = Script("0.5 tap-object Left\n1 down 0 0\n1.2 up 600 0\n2 press Mark\n3 tap-object Wanderer\n");
    engine::HeadlessRunner(harness.Engine(), run).Run();

    std::ostringstream state;
    for (const engine::GameObject* o : harness.Screen().Objects()) {
        const engine::RectTransform& r = o->rect;
        state << o->name << ' ' << o->IsActive() << ' ' << r.anchoredPosition.x << ' ' << r.anchoredPosition.y << ' '
              << r.rotation << ' ' << r.scale.x << ' ' << r.scale.y << '\n';
        if (const auto* probe = o->Get<Probe>())
            for (const auto& mark : probe->Marks) state << mark.argument << '@' << mark.frame << '\n';
    }
    for (const auto& line : harness.LogLines()) state << line << '\n';
    // std::hash promises equal results only within one run of the program, so fingerprints may be
    // compared with each other but not stored as expected values.
    return std::hash<std::string>{}(state.str());
}

TEST(Determinism, TheSameSeedAndScriptGiveTheSameRun)
{
    const std::size_t first = Fingerprint(7);
    EXPECT_EQ(Fingerprint(7), first);
    EXPECT_NE(Fingerprint(8), first);  // the seed reaches the screen's generators
}

}  // namespace
}  // namespace rgtest
