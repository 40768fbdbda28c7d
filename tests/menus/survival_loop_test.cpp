// survival_loop_test.cpp: the whole survival loop from launch, through the real controls and the
// services a headless run wires: main menu, mode selection, the lesson, a survival run played by the
// simulated player, the score screen with the shared best score on our own service, and home again.
// The games service signs in as the desktop user, as a player's run does.
#include <gtest/gtest.h>

#include <set>

#include "battle/simulated_player.h"
#include "engine/components.h"
#include "engine/headless/input_script.h"
#include "engine/screen.h"
#include "menus/game_harness.h"
#include "platform/http_client.h"
#include "runtime/register.h"
#include "server/running_service.h"
#include "support/screen_harness.h"
#include "support/temp_folder.h"

namespace {

constexpr const char* kBoard = "ropeguard_survival_best";
constexpr double kBotReaction = 0.5;  // seconds: a steady hand that the later waves outpace

class SurvivalLoop : public testing::Test {
protected:
    static rgtest::HarnessOptions WithService(const std::string& baseUrl)
    {
        rgtest::HarnessOptions options;
        options.userName.clear();  // the desktop user, as a player's run signs in
        options.bestScoreUrl = baseUrl;
        return options;
    }

    std::string ScreenName()
    {
        const engine::Screen* screen = screens.Engine().CurrentScreen();
        return screen ? screen->Name() : std::string();
    }
    std::set<std::string> Keys()
    {
        std::set<std::string> keys;
        for (const auto& entry : screens.Settings().All()) keys.insert(entry.key);
        return keys;
    }
    bool Press(const std::string& operation)
    {
        const auto centre = engine::ButtonCentre(screens.Engine(), operation);
        if (!centre) return false;
        screens.Tap(*centre);
        return true;
    }
    /// One frame with the simulated player's finger; an ad that shows is closed as a player would.
    void PlayFrame()
    {
        engine::Engine& engine = screens.Engine();
        if (const engine::Screen* ad = engine.Overlay()) {
            if (const engine::GameObject* close = ad->Find("houseAdClose")) {
                engine::TouchCanvasPoint(engine, close->CanvasMatrix().Apply(close->LocalRect().Center()), true, true);
                screens.Step(2);
                return;
            }
        }
        bot.BeforeFrame(engine);
        screens.Step(1);
    }
    /// Plays frames until `screen` is loaded; false when `seconds` of game time pass first.
    bool PlayUntil(const std::string& screen, double seconds)
    {
        const long frames = static_cast<long>(seconds / screens.StepSeconds());
        for (long i = 0; i < frames && ScreenName() != screen; ++i) PlayFrame();
        return ScreenName() == screen;
    }

    rgtest::RunningService scored;
    game::SimulatedPlayer bot{kBotReaction};
    rgtest::ScreenHarness screens{WithService(scored.BaseUrl())};
    platform::HttpClient& http = screens.Runtime().Http();
};

TEST_F(SurvivalLoop, FromLaunchThroughTheLessonAndARunBackToTheMainMenu)
{
    // The shared best starts low, so a first run raises it.
    ASSERT_TRUE(http.Put(scored.DocumentUrl(), "1"));
    http.Drain(std::chrono::seconds(5));
    ASSERT_EQ(scored.Value(), 1);

    // Launch: the first-run keys, then the sign-in.
    ASSERT_TRUE(screens.Boot(game::kFirstScreen));
    ASSERT_EQ(ScreenName(), "MainMenu");
    EXPECT_EQ(Keys(), (std::set<std::string>{"CurrentAttack", "CurrentLoggedInUser", "CurrentSkin", "PlaySounds"}));
    screens.StepFor(0.5);
    const std::string player = platform::LocalGamesService::DesktopUserName();
    EXPECT_EQ(screens.Settings().GetString("CurrentLoggedInUser"), player);

    // Mode selection, then the first Survival: the lesson, recorded before it opens.
    ASSERT_TRUE(Press("Play"));
    ASSERT_EQ(ScreenName(), "GameModeSelectionScene");
    ASSERT_TRUE(Press("Survival"));
    ASSERT_EQ(ScreenName(), "HowToPlayScene");
    EXPECT_TRUE(screens.Settings().HasKey("ShowHowToPlay"));
    EXPECT_EQ(screens.Settings().GetString("GameMode"), "HowToPlay");

    // The player taps the lesson ninja once it has leapt in; the page and touch-to-play follow.
    auto* instruction = screens.Get<engine::Text>("countdownText");
    screens.StepFor(3);
    ASSERT_EQ(instruction->text, "Touch the Ninja to kill it");
    ASSERT_TRUE(screens.TapObject("NinjaRRHitbox"));
    ASSERT_EQ(instruction->text, "Good Job!");
    EXPECT_EQ(screens.Get<engine::Text>("ScoreText")->text, "1");
    screens.StepFor(5);
    ASSERT_EQ(screens.Find("touchToPlay")->rect.anchoredPosition, (engine::Vec2{-100, 100}));
    ASSERT_TRUE(screens.TapObject("touchToPlayPill"));
    ASSERT_EQ(ScreenName(), "SampleScene");
    EXPECT_EQ(screens.Settings().GetString("GameMode"), "Survival");

    // A survival run to the samurai's fall; the score screen credits it once.
    ASSERT_TRUE(PlayUntil("ScoreScene", 30 * 60)) << "the run did not end";
    const std::int32_t best = screens.Settings().GetInt("BestScore");
    EXPECT_GT(best, 0);
    EXPECT_FALSE(screens.Settings().HasKey("YourScore"));
    EXPECT_EQ(screens.Settings().GetInt("PlayerCoins"), best * 10);

    // The report reached the leaderboard, and the shared best score was raised to the new best.
    for (int frame = 0; frame < 10; ++frame) PlayFrame();
    http.Drain(std::chrono::seconds(5));
    const auto top = rgtest::TopScores(screens, screens.Runtime().Games(), kBoard);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].player, player);
    EXPECT_EQ(top[0].score, best);
    EXPECT_FALSE(screens.LogLinesWith("(Tamberline) Leaderboard update success: True").empty());
    EXPECT_EQ(scored.Value(), best);

    // Home: the main menu shows the coins; the run's hand-over keys are gone.
    for (int frame = 0; frame < 60 && !engine::ButtonCentre(screens.Engine(), "Home"); ++frame) PlayFrame();
    while (screens.Engine().Overlay()) PlayFrame();
    ASSERT_TRUE(Press("Home"));
    ASSERT_EQ(ScreenName(), "MainMenu");
    EXPECT_EQ(screens.Get<engine::Text>("coins")->text, std::to_string(best * 10));
    EXPECT_EQ(Keys(), (std::set<std::string>{"BestScore", "CurrentAttack", "CurrentLoggedInUser", "CurrentSkin",
                                             "GameMode", "PlaySounds", "PlayerCoins", "ShowHowToPlay"}));
    EXPECT_EQ(screens.Settings().GetString("CurrentLoggedInUser"), player);
}

}  // namespace
