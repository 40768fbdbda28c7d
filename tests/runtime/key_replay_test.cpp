// key_replay_test.cpp: a battle played on the keyboard in a wide window leaves a replay of its keys and
// its window's shape, and played back (at any shape) the keys tap the same spots again: the same
// course and score (the taps the keys made are not recorded twice).
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "battle/battle_controller.h"
#include "battle/key_controls.h"
#include "battle/ninja_script.h"
#include "engine/engine.h"
#include "engine/screen.h"
#include "runtime/replay.h"
#include "runtime/replay_player.h"
#include "support/screen_harness.h"

namespace {

/// The log lines that tell a battle's course on the keys: the ninjas sent and the taps that killed.
std::vector<std::string> KeyCourse(const std::vector<std::string>& lines)
{
    std::vector<std::string> course;
    for (const auto& line : lines)
        if (line.starts_with("Move : ") || line == "Normal" || line.starts_with("Hit ")) course.push_back(line);
    return course;
}

/// A player on the keyboard: the key of a spot once its ninja is well on its way.
void PressKeysFor(rgtest::ScreenHarness& h)
{
    for (const auto& spot : game::KeyControls::kSpots) {
        engine::GameObject* ninja = h.Screen().Find(spot.ninja);
        const auto* script = ninja ? ninja->Get<game::NinjaScript>() : nullptr;
        if (!script || !script->IsNinjaMoving || !script->CanBeKilled()) continue;
        const double out = h.Engine().GetTime().gameTime - script->AttackStartTime();
        if (out > 0.3 && out < 0.32) h.Engine().GetInput().Push({engine::InputEvent::Kind::KeyDown, 0, {}, spot.key});
    }
}

/// Ends the battle (its replay is written), launches the game again and reads the one replay kept.
std::optional<game::Replay> TheBattlesReplay(rgtest::ScreenHarness& run)
{
    run.Engine().LoadScreen("MainMenu");
    run.Step();
    const auto folder = run.DataFolder() / game::kReplaysFolder;
    run.Relaunch();
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
    EXPECT_EQ(files.size(), 1u);
    if (files.size() != 1) return std::nullopt;
    std::string error;
    auto replay = game::LoadReplay(files[0], error);
    EXPECT_TRUE(replay) << error;
    return replay;
}

TEST(KeyReplay, ABattleOnTheKeyboardInAWideWindowPlaysBackToTheSameScore)
{
    rgtest::HarnessOptions options;
    options.seed = 3;
    rgtest::ScreenHarness run(options);
    run.Engine().GetInput().SetScreenSize(1920, 864);  // 20:9: the view is 2400 x 1080
    ASSERT_TRUE(run.Boot("SampleScene"));
    for (int frame = 0; frame < 60 * 25 && run.Screen().Name() == "SampleScene"; ++frame) {
        PressKeysFor(run);
        run.Step();
    }
    ASSERT_EQ(run.Screen().Name(), "SampleScene") << "the keys kept the samurai up";
    const auto* controller = game::ControllerPlaying(run.Screen(), game::BattleMode::Survival);
    const std::int32_t score = controller->TotalScore();
    ASSERT_GT(score, 5);
    const auto course = KeyCourse(run.LogLines());
    const auto replay = TheBattlesReplay(run);
    ASSERT_TRUE(replay);
    ASSERT_FALSE(replay->input.empty());
    ASSERT_TRUE(replay->input.front().view);
    EXPECT_EQ(*replay->input.front().view, (engine::Vec2{2400, 1080})) << "the window's shape comes first";
    for (std::size_t i = 1; i < replay->input.size(); ++i)
        EXPECT_EQ(replay->input[i].kind, engine::InputEvent::Kind::KeyDown) << "only the keys, not their taps";

    rgtest::ScreenHarness back;  // at the reference shape: the replay brings its own
    game::ReplayPlayer player(*replay);
    ASSERT_TRUE(player.Start(back.Engine()));
    for (long frame = 0; frame < replay->frames && back.Screen().Name() == replay->screen; ++frame) {
        player.BeforeFrame(back.Engine());
        back.Step();
    }
    EXPECT_EQ(KeyCourse(back.LogLines()), course);
    EXPECT_EQ(game::ControllerPlaying(back.Screen(), game::BattleMode::Survival)->TotalScore(), score);
}

TEST(KeyReplay, ATapOnAButtonBeyondTheSafeAreaPlaysBackOnIt)
{
    rgtest::ScreenHarness run;
    run.Engine().GetInput().SetScreenSize(1920, 864);  // 20:9
    ASSERT_TRUE(run.Boot("SampleScene"));
    run.StepFor(4);  // the pause button shows, anchored to the right edge beyond the safe area
    const engine::GameObject& button = *run.Screen().Find("pauseButton");
    const engine::Vec2 centre = button.CanvasMatrix().Apply(button.LocalRect().Center());
    ASSERT_GT(centre.x, 960);
    run.Tap(centre);
    ASSERT_EQ(run.Screen().Find("pausePopup")->rect.anchoredPosition.y, 0) << "paused";
    run.Step(10);
    const auto replay = TheBattlesReplay(run);
    ASSERT_TRUE(replay);

    rgtest::ScreenHarness back;  // at 16:9 the button would stand inside the safe area
    game::ReplayPlayer player(*replay);
    ASSERT_TRUE(player.Start(back.Engine()));
    for (long frame = 0; frame < replay->frames; ++frame) {
        player.BeforeFrame(back.Engine());
        back.Step();
    }
    EXPECT_EQ(back.Screen().Find("pausePopup")->rect.anchoredPosition.y, 0) << "paused in the replay too";
}

}  // namespace
