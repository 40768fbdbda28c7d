// frame_bench.cpp: the headless frame cost of a busy screen: 200 objects, 8 skeletons playing and
// 20 running sequences (goal: under 50 us a frame in release, under 0.3% of a 60 Hz frame), beside
// its baseline: the frame of a screen with the canvas alone, the engine's own cost of a frame.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/clip.h"
#include "engine/skeleton.h"
#include "goal_reporter.h"
#include "support/screen_harness.h"

namespace {

// Moves its object a little each frame, as an actor walking along does.
class Walker : public engine::Behaviour {
public:
    // The step is 0.01 with no pointer down and 0 with one down, so every update costs an input
    // read as well as a position write.
    void Update() override
    {
        Object().SetAnchoredX(Object().rect.anchoredPosition.x + (GetInput().PrimaryPointerDown() ? 0.0f : 0.01f));
    }
};

// Starts the screen's 20 sequences, each nudging one panel on its own beat.
class Crowd : public engine::Behaviour {
public:
    // Twenty sequences share ten panels, two on each: Panel3 gets i = 3 and i = 13, with periods
    // of 0.08 s and 0.18 s. The periods run from 0.05 s to 0.24 s, which spreads the wake-ups over
    // different frames.
    void Create() override
    {
        for (int i = 0; i < 20; ++i) Start(Drift(Find("Panel" + std::to_string(i % 10)), 0.05 + 0.01 * i));
    }

private:
    // The loop has no end, so a started sequence stays among the running ones for the whole
    // measurement. The wait is what hands control back to the engine on each round.
    static engine::Sequence Drift(engine::GameObject* panel, double period)
    {
        for (;;) {
            co_await engine::Wait(period);
            panel->SetRotation(panel->rect.rotation + 0.5f);
        }
    }
};

// Throws when the file cannot be opened, so a missing fixture is not mistaken for an empty one.
std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// 1 canvas + 8 figures + 10 panels of 18 children + 1 button = 200 objects, 3 levels deep.
std::string CrowdScreen()
{
    std::ostringstream s;
    s << R"({"objects": [{"name": "Canvas", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0],)"
      << R"("components": [{"type": "Crowd"}], "children": [)";
    // Figures stand 220 apart and centred on 0, from x = -770 for the first to 770 for the eighth.
    // Each ends with a comma, which is valid JSON only because the panels follow.
    for (int f = 0; f < 8; ++f)
        s << R"({"name": "Figure)" << f << R"(", "position": [)" << (f * 220 - 770) << R"(, -300], "size": [200, 300],)"
          << R"("components": [{"type": "Skeleton", "skeleton": "demo_figure", "skin": "plain", "animation": "idle"},)"
          << R"({"type": "ClipPlayer", "clips": ["Sway"], "playOnStart": true}, {"type": "Walker"}]},)";
    // The anchors spread the panels evenly across the width, from 0.05 to 0.95. The comma after
    // each panel relies on the Pause button closing the list.
    for (int p = 0; p < 10; ++p) {
        s << R"({"name": "Panel)" << p << R"(", "anchor": [)" << (0.05 + p * 0.1) << R"(, 0.7], "size": [160, 400],)"
          << R"("components": [{"type": "Image", "color": [0.2, 0.2, 0.3, 1]}], "children": [)";
        // Items sit 20 apart, from y = -180 to 160. They are the last entries of their list, so
        // the comma goes before each item but the first.
        for (int c = 0; c < 18; ++c) {
            if (c) s << ',';
            s << R"({"name": "Item)" << p << '_' << c << R"(", "position": [0, )" << (c * 20 - 180)
              << R"(], "size": [140, 18], "components": [)";
            // Odd items are texts and even ones images, nine of each in a panel.
            if (c % 2)
                s << R"({"type": "Text", "text": "item", "fontSize": 16})";
            else
                s << R"({"type": "Image", "color": [1, 1, 1, 0.5]})";
            // Two walkers in each panel make 20, and the figures bring the total to 28 objects
            // that move every frame.
            if (c == 4 || c == 12) s << R"(, {"type": "Walker"})";
            s << "]}";
        }
        s << "]},";
    }
    s << R"({"name": "Pause", "anchor": [1, 1], "pivot": [1, 1], "size": [120, 120], "components": [)"
      << R"({"type": "Image"}, {"type": "Button", "target": "Canvas", "operation": "Pause"}]})";
    s << "]}]}";
    return s.str();
}

// The first and last keys are both -5, so the loop restarts without a jump.
constexpr const char* kSway =
    R"({"length": 2, "loop": true, "tracks": [{"property": "rotation", "keys": [[0, -5], [1, 5], [2, -5]]}]})";

void HeadlessFrame(benchmark::State& state)
{
    // The screen, its clip and its skeleton are all written to a temporary assets folder before
    // the harness boots from it.
    rgtest::TempFolder assets("ropeguard-bench-assets-");
    assets.Write("screens/Crowd.json", CrowdScreen());
    assets.Write("clips/Sway.json", kSway);
    assets.Write("skeletons/demo_figure.json", ReadFile(ROPEGUARD_DEMO_FIXTURES "/skeletons/demo_figure.json"));

    rgtest::HarnessOptions options;
    options.assets = assets.Path();
    rgtest::ScreenHarness harness(options);
    // The screen's JSON names these two types, so they are registered before it is loaded.
    harness.Registry().Add<Walker>("Walker");
    harness.Registry().Add<Crowd>("Crowd");
    if (!harness.Boot("Crowd")) {
        state.SkipWithError("the Crowd screen did not load");
        return;
    }
    // Two steps outside the timed loop let the screen start up before it is checked and measured.
    harness.Step(2);
    int playing = 0;
    for (int f = 0; f < 8; ++f) {
        const std::string figure = "Figure" + std::to_string(f);
        // Adds 1 for a figure only when its skeleton animation and its clip are both playing, so a
        // full count is 8.
        playing += harness.Get<engine::Skeleton>(figure)->CurrentAnimation() == "idle" &&
                   harness.Get<engine::ClipPlayer>(figure)->IsPlaying("Sway");
    }
    // A screen that loaded only in part would be cheaper to run and give a flattering figure, so
    // any other load fails the benchmark.
    if (harness.Screen().Objects().size() != 200 || harness.Screen().RunningSequences() != 20 || playing != 8) {
        state.SkipWithError("the Crowd screen is not 200 objects, 20 sequences and 8 figures playing");
        return;
    }
    // One step per iteration makes the reported time the cost of a single frame.
    for (auto _ : state) harness.Step(1);
    // Having this counter is what puts the benchmark in the closing list of goals; the object
    // count is only shown.
    state.counters["goal_us"] = 50;
    state.counters["objects"] = static_cast<double>(harness.Screen().Objects().size());
}
BENCHMARK(HeadlessFrame)->Unit(benchmark::kMicrosecond);

// The reporter pairs this with HeadlessFrame by name, so renaming either one alone loses the
// comparison. It sets no goal and serves only as the divisor.
void HeadlessFrame_Baseline(benchmark::State& state)
{
    rgtest::TempFolder assets("ropeguard-bench-assets-");
    assets.Write("screens/Empty.json",
                 R"({"objects": [{"name": "Canvas", "anchorMin": [0, 0], "anchorMax": [1, 1]}]})");
    rgtest::HarnessOptions options;
    options.assets = assets.Path();
    rgtest::ScreenHarness harness(options);
    if (!harness.Boot("Empty")) {
        state.SkipWithError("the Empty screen did not load");
        return;
    }
    for (auto _ : state) harness.Step(1);
}
BENCHMARK(HeadlessFrame_Baseline)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunWithGoals(argc, argv); }
