// games_service_test.cpp: the local games service against a real engine's frames: timed sign-in, its
// completion dropped with the screen, reports completing a frame later, the leaderboard file.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "menus/game_harness.h"
#include "support/temp_folder.h"

namespace {

using rgtest::GameHarness;

constexpr const char* kBoard = "ropeguard_survival_best";

TEST(GamesService, SignInCompletesAfterHalfASecondAsTheConfiguredUser)
{
    GameHarness game;
    std::optional<bool> result;
    game.Games().Authenticate([&](bool success) { result = success; });
    EXPECT_FALSE(result);
    game.Screens().Step(29);
    EXPECT_FALSE(result);
    EXPECT_FALSE(game.Games().IsAuthenticated());
    EXPECT_EQ(game.Games().UserName(), "");
    game.Screens().Step(1);
    EXPECT_EQ(result, true);
    EXPECT_TRUE(game.Games().IsAuthenticated());
    EXPECT_EQ(game.Games().UserName(), "Tester");
}

TEST(GamesService, SignedOutModeRefusesEverySignIn)
{
    GameHarness game(rgtest::SignedOut());
    std::optional<bool> result;
    game.Games().Authenticate([&](bool success) { result = success; });
    game.Screens().StepFor(1);
    EXPECT_EQ(result, false);
    EXPECT_FALSE(game.Games().IsAuthenticated());
    EXPECT_EQ(game.Games().UserName(), "");
}

TEST(GamesService, ASignInCompletionIsDroppedWhenItsScreenUnloads)
{
    GameHarness game;
    ASSERT_TRUE(game.Screens().Boot("LeaderboardScene"));
    bool called = false;
    game.Games().Authenticate([&](bool) { called = true; });
    game.Screens().Engine().LoadScreen("GameModeSelectionScene");
    game.Screens().StepFor(1);
    EXPECT_FALSE(called);
    // The sign-in itself went through.
    EXPECT_TRUE(game.Games().IsAuthenticated());
}

TEST(GamesService, AReportCompletesOnALaterFrameEvenAfterAnUnload)
{
    GameHarness game;
    ASSERT_TRUE(game.Screens().Boot("LeaderboardScene"));
    std::optional<bool> report;
    long reportedInFrame = -1;
    // Asked from inside a frame's pump (the sign-in completion): never answered in that same frame.
    game.Games().Authenticate([&](bool) {
        game.Games().ReportScore(40, kBoard, [&](bool success) {
            report = success;
            reportedInFrame = game.Screens().Engine().GetTime().frameCount;
        });
        game.Screens().Engine().LoadScreen("GameModeSelectionScene");
    });
    game.Screens().Step(30);
    EXPECT_FALSE(report);
    game.Screens().Step(1);
    EXPECT_EQ(report, true);
    EXPECT_EQ(reportedInFrame, 31);
    ASSERT_EQ(game.Games().TopScores(kBoard, 10).size(), 1u);
}

TEST(GamesService, AReportWithoutSignInFailsAndRecordsNothing)
{
    GameHarness game;
    std::optional<bool> report;
    game.Games().ReportScore(9, kBoard, [&](bool success) { report = success; });
    game.Screens().Step(1);
    EXPECT_EQ(report, false);
    EXPECT_TRUE(game.Games().TopScores(kBoard, 10).empty());
}

TEST(GamesService, TheLeaderboardKeepsEachPlayersBestAndListsTheBestFirst)
{
    rgtest::TempFolder folder;
    const auto play = [&](const std::string& player, std::vector<std::int64_t> scores) {
        platform::LocalGamesServiceConfig config{folder / "games_service.db", false, player, 0.5,
                                                 folder / "saved_games"};
        platform::LocalGamesService games(config);
        rgtest::ScreenHarness screens;
        games.Attach(screens.Engine());
        screens.Engine().AddFrameService(games);
        games.Authenticate({});
        screens.StepFor(0.5);
        for (const auto score : scores) games.ReportScore(score, kBoard, {});
        games.ReportScore(1000, "another_board", {});
        screens.Step(1);
        return games.TopScores(kBoard, 10);
    };
    play("Aiko", {10, 5});
    play("Botan", {30});
    const auto top = play("Chiyo", {30, 2});
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0].player, "Botan");  // 30, reached first
    EXPECT_EQ(top[1].player, "Chiyo");
    EXPECT_EQ(top[2].player, "Aiko");
    EXPECT_EQ(top[2].score, 10);  // the lower report kept the best
    EXPECT_EQ(top[2].rank, 3);
}

TEST(GamesService, AnUnreadableLeaderboardFileIsSetAsideAndAFreshOneUsed)
{
    rgtest::TempFolder folder;
    folder.Write("games_service.db", std::string(4096, 'x'));
    platform::LocalGamesService games({folder / "games_service.db", false, "Tester", 0.5, folder / "saved_games"});
    rgtest::ScreenHarness screens;
    games.Attach(screens.Engine());
    screens.Engine().AddFrameService(games);
    EXPECT_EQ(screens.LogLinesWith("is unreadable").size(), 1u);
    games.Authenticate({});
    screens.StepFor(0.5);
    std::optional<bool> report;
    games.ReportScore(3, kBoard, [&](bool success) { report = success; });
    screens.Step(1);
    EXPECT_EQ(report, true);
    EXPECT_EQ(games.TopScores(kBoard, 10).size(), 1u);
}

}  // namespace
