// games_service_test.cpp: the local games service against a real engine's frames: timed sign-in, its
// completion dropped with the screen, reports completing a frame later, the leaderboard file, and a
// leaderboard file that another process holds.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "engine/log.h"
#include "menus/game_harness.h"
#include "platform/leaderboard_file.h"
#include "support/temp_folder.h"

// Flushes this process asks of the system, SQLite's among them: defined at the top level, these take
// the C library's place, count, and pass each call on.
std::atomic<int> flushes{0};

// Runs the local games service against real frames and a real SQLite file, and checks in which
// frame each answer comes. Sign-in, reports and reads take callbacks that fill local variables, so
// the tests step the engine between a request and its check. The busy-file tests hold the write
// lock through a second connection and then either release it and flush, or end without releasing.
// The two functions at the top replace the C library's flush calls for the whole program and share
// one counter, which a later test compares before and after a step.
extern "C" int fdatasync(int fd)
{
    // RTLD_NEXT looks past this definition to the C library's; a plain call by name would come
    // back here without end. The static does the lookup once.
    static const auto next = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fdatasync"));
    ++flushes;
    return next(fd);
}

// Which of the two SQLite calls depends on its build and on what it flushes, so both are counted.
extern "C" int fsync(int fd)
{
    static const auto next = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    ++flushes;
    return next(fd);
}

namespace {

using rgtest::GameHarness;

constexpr const char* kBoard = "ropeguard_survival_best";

TEST(GamesService, SignInCompletesAfterHalfASecondAsTheConfiguredUser)
{
    GameHarness game;
    // The optional tells unanswered from refused: EXPECT_FALSE(result) passes only while it is
    // empty, and a refusal is checked with EXPECT_EQ(result, false).
    std::optional<bool> result;
    game.Games().Authenticate([&](bool success) { result = success; });
    EXPECT_FALSE(result);
    // Half a second is 30 frames at 60 a second: 29 leave the sign-in open and the next one ends
    // it.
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

// The sign-in ends in frame 30, and its completion asks for the report and for another screen. The
// report is answered in frame 31, and unlike a sign-in completion it outlives the screen it was
// asked on.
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
    ASSERT_EQ(game.TopScores(kBoard).size(), 1u);
}

TEST(GamesService, AReportWithoutSignInFailsAndRecordsNothing)
{
    GameHarness game;
    std::optional<bool> report;
    game.Games().ReportScore(9, kBoard, [&](bool success) { report = success; });
    game.Screens().Step(1);
    EXPECT_EQ(report, false);
    EXPECT_TRUE(game.TopScores(kBoard).empty());
}

TEST(GamesService, TheLeaderboardKeepsEachPlayersBestAndListsTheBestFirst)
{
    rgtest::TempFolder folder;
    // Each call is a separate run with its own engine and service; the players meet only in the
    // shared database file.
    const auto play = [&](const std::string& player, const std::vector<std::int64_t>& scores) {
        platform::LocalGamesServiceConfig config{folder / "games_service.db", false, player, 0.5,
                                                 folder / "saved_games"};
        platform::LocalGamesService games(config);
        // Declared after the service, so it is destroyed first and the engine never outlives the
        // service it calls.
        rgtest::ScreenHarness screens;
        games.Attach(screens.Engine());
        screens.Engine().AddFrameService(games);
        games.Authenticate({});
        screens.StepFor(0.5);
        for (const auto score : scores) games.ReportScore(score, kBoard, {});
        // A high score on another board, which must not show up in the rows read for this one.
        games.ReportScore(1000, "another_board", {});
        screens.Step(1);
        return rgtest::TopScores(screens, games, kBoard);
    };
    play("Aiko", {10, 5});
    play("Botan", {30});
    // Chiyo's 30 ties with Botan's, and the earlier one ranks first; the later 2, like Aiko's 5
    // after 10, changes nothing.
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
    // These bytes lack the header a SQLite database starts with, so the file cannot be read as
    // one.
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
    EXPECT_EQ(rgtest::TopScores(screens, games, kBoard).size(), 1u);
}

TEST(GamesService, ANewLeaderboardFileFlushesNothingUntilAScoreIsRecordedAndNotOnTheFrame)
{
    for (const bool record : {false, true}) {
        rgtest::TempFolder folder;
        engine::Log log{{}, false};
        const int start = flushes;
        int recording = 0;
        {
            // Opened in its own scope: closing the file is what flushes, so the total is compared
            // only after the scope ends.
            platform::LeaderboardFile file(folder / "games_service.db", log);
            if (record) {
                const int before = flushes;
                std::optional<bool> recorded;
                file.Record(kBoard, "Aiko", 5, [&](bool done) { recorded = done; });
                recording = flushes - before;
                EXPECT_EQ(recorded, true);
            }
        }
        EXPECT_EQ(recording, 0) << "a score's commit waits for no flush on the main thread";
        // A WAL checkpoint flushes the log before copying and the database after it, hence at
        // least two.
        if (record)
            EXPECT_GE(flushes - start, 2) << "the close's checkpoint makes the score durable";
        else
            EXPECT_EQ(flushes - start, 0) << "an empty new file has nothing to make durable";
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((folder / "games_service.db").c_str(), &db), SQLITE_OK);
        std::string mode;
        int rows = -1;
        // WAL mode is stored in the database file, so a new connection reads it back without
        // setting it.
        sqlite3_exec(
            db, "PRAGMA journal_mode",
            [](void* out, int, char** values, char**) {
                *static_cast<std::string*>(out) = values[0];
                return 0;
            },
            &mode, nullptr);
        sqlite3_exec(
            db, "SELECT count(*) FROM scores",
            [](void* out, int, char** values, char**) {
                *static_cast<int*>(out) = std::atoi(values[0]);
                return 0;
            },
            &rows, nullptr);
        sqlite3_close(db);
        EXPECT_EQ(mode, "wal");
        EXPECT_EQ(rows, record ? 1 : 0);
    }
}

// Another process's write on the leaderboard file, held until Release.
class FileHolder {
public:
    explicit FileHolder(const std::filesystem::path& file)
    {
        sqlite3_open(file.c_str(), &db);
        // BEGIN IMMEDIATE takes the write lock at once, not at the first write. It fails if
        // another connection has it, which held records.
        held = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // Closing rolls back a transaction still open, so a test that never calls Release still frees
    // the file.
    ~FileHolder() { sqlite3_close(db); }
    FileHolder(const FileHolder&) = delete;
    FileHolder& operator=(const FileHolder&) = delete;
    bool Held() const { return held; }
    void Release() { sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); }

private:
    sqlite3* db = nullptr;
    bool held = false;
};

TEST(GamesService, WhileAnotherProcessHoldsTheLeaderboardFileFramesGoOnAndTheScoreLandsAfter)
{
    GameHarness game;
    game.Games().Authenticate({});
    game.Screens().StepFor(0.5);
    ASSERT_EQ(game.TopScores(kBoard).size(), 0u);  // the file exists, and is free
    FileHolder other(game.Screens().DataFolder() / "games_service.db");
    ASSERT_TRUE(other.Held());

    std::optional<bool> report;
    std::optional<std::vector<platform::LeaderboardEntry>> top;
    game.Games().ReportScore(77, kBoard, [&](bool success) { report = success; });
    game.Games().RequestTopScores(kBoard, 10, [&](const std::vector<platform::LeaderboardEntry>& rows) { top = rows; });
    const long before = game.Screens().Engine().GetTime().frameCount;
    // Two seconds of frames pass with both requests pending; the busy line is logged once, not
    // once a frame.
    game.Screens().Step(120);
    EXPECT_EQ(game.Screens().Engine().GetTime().frameCount - before, 120);
    EXPECT_FALSE(report);
    EXPECT_FALSE(top);
    EXPECT_EQ(game.Screens().LogLinesWith("leaderboard file busy").size(), 1u);

    other.Release();
    // Allows up to ten seconds for the waiting requests to go through; the callbacks are checked
    // only after one more frame.
    EXPECT_EQ(game.Games().FlushLeaderboard(std::chrono::seconds(10)), 0u);
    game.Screens().Step(1);
    EXPECT_EQ(report, true);
    // The top asked after the report waited behind it, so it holds the score.
    ASSERT_TRUE(top);
    ASSERT_EQ(top->size(), 1u);
    EXPECT_EQ((*top)[0].score, 77);
}

TEST(GamesService, ATopWaitingForABusyFileIsDroppedWhenItsScreenUnloads)
{
    GameHarness game;
    game.Games().Authenticate({});
    game.Screens().StepFor(0.5);
    FileHolder other(game.Screens().DataFolder() / "games_service.db");
    ASSERT_TRUE(other.Held());
    // A read does not wait for another's write; it waits behind a report that does.
    game.Games().ReportScore(5, kBoard, {});
    game.Screens().Step(1);
    ASSERT_TRUE(game.Screens().Boot("LeaderboardScene"));  // its own rows wait as well
    bool called = false;
    game.Games().RequestTopScores(kBoard, 10, [&](const std::vector<platform::LeaderboardEntry>&) { called = true; });
    game.Screens().Step(2);
    game.Screens().Engine().LoadScreen("MainMenu");
    game.Screens().Step(1);
    // Released only after the screen has gone, so the read could be answered now and must not be.
    other.Release();
    EXPECT_EQ(game.Games().FlushLeaderboard(std::chrono::seconds(10)), 0u);
    game.Screens().Step(1);
    EXPECT_FALSE(called);
}

TEST(GamesService, AScoreStillWaitingForABusyFileAtTheEndIsSaidInTheLog)
{
    GameHarness game;
    game.Games().Authenticate({});
    game.Screens().StepFor(0.5);
    FileHolder other(game.Screens().DataFolder() / "games_service.db");
    ASSERT_TRUE(other.Held());
    bool called = false;
    game.Games().ReportScore(9, kBoard, [&](bool) { called = true; });
    game.Screens().Step(1);
    // The lock is never released here, so the 50 ms run out, the request is dropped and its
    // callback is not called.
    game.Games().FinishLeaderboard(std::chrono::milliseconds(50));
    EXPECT_EQ(game.Screens().LogLinesWith("leaderboard file still busy at the end: 1 request dropped").size(), 1u);
    EXPECT_FALSE(called);
}

}  // namespace
