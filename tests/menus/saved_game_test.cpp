// saved_game_test.cpp: the main menu's sync of the best score with the games service's saved game,
// through the real menu, the real local service and a real saved-games folder: the log lines, the
// score carried both ways, the folder work beside the frames, failures at each step, the played time
// and two installs on one account.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "menus/game_harness.h"
#include "platform/saved_game_folder.h"
#include "support/temp_folder.h"

namespace {

using rgtest::GameHarness;
using std::chrono::minutes;

// SyncLines keeps the lines that begin with this tag. The account and game name must match those
// the running game uses, since ReadSaved and WriteSaved go to the folder directly, past the game's
// service.
constexpr const char* kTag = "(Brindlecove)";
constexpr const char* kAccount = "Tester";
constexpr const char* kSavedGame = "file_total_hits";

/// One install (a data folder of its own) on the shared saved-games folder.
rgtest::HarnessOptions Install(const std::filesystem::path& games, bool signedOut = false)
{
    rgtest::HarnessOptions options;
    // Installs given the same path share the saved game but not their settings, so "BestScore" can
    // pass between them only through the saved game.
    options.gamesDir = games;
    options.signedOut = signedOut;
    return options;
}

// `mark` is a position in the log, 0 for all of it. Lines with another tag, such as the service's
// own "(LocalGames)", are left out.
std::vector<std::string> SyncLines(GameHarness& game, std::size_t mark = 0)
{
    std::vector<std::string> lines;
    for (const std::string& line : game.Screens().LogSince(mark))
        if (line.rfind(kTag, 0) == 0) lines.push_back(line);
    return lines;
}

/// Steps one frame at a time until a log line holds `fragment`; false after `frames` frames.
bool StepUntilLogged(GameHarness& game, const std::string& fragment, int frames = 120)
{
    // Looks before it steps, so a line already logged costs no frame. The check after the loop
    // covers what the last frame logged: 120 frames get 121 looks.
    for (int i = 0; i < frames; ++i) {
        if (!game.Screens().LogLinesWith(fragment).empty()) return true;
        game.Screens().Step(1);
    }
    return !game.Screens().LogLinesWith(fragment).empty();
}

struct Saved {
    std::string text;
    platform::SavedGameMetadata metadata;
};
// Reads through a folder object of its own, so the result is what is on disk, not what the game
// holds in memory. Opening also settles any conflict in the folder, so a call in the middle of a
// conflict test would change its outcome.
Saved ReadSaved(const std::filesystem::path& games)
{
    platform::SavedGameFolder folder(games);
    Saved saved;
    std::string problem;
    EXPECT_EQ(folder.Open(kAccount, kSavedGame, saved.metadata, problem), platform::SavedGameStatus::Success);
    platform::SavedGameData data;
    EXPECT_EQ(folder.Read(kAccount, saved.metadata, data, problem), platform::SavedGameStatus::Success);
    saved.text.assign(data.begin(), data.end());
    return saved;
}
// Leaves a version with one minute played and a description that a sync has to replace; later
// checks count from these values. A failed ASSERT ends only this function, and the calling test
// goes on.
void WriteSaved(const std::filesystem::path& games, const std::string& text)
{
    platform::SavedGameFolder folder(games);
    platform::SavedGameMetadata game, committed;
    std::string problem;
    ASSERT_EQ(folder.Open(kAccount, kSavedGame, game, problem), platform::SavedGameStatus::Success);
    ASSERT_EQ(
        folder.Commit(kAccount, game, {minutes(1), "Saved at: before"}, {text.begin(), text.end()}, committed, problem),
        platform::SavedGameStatus::Success);
}

TEST(SavedGame, ASignedInMenuSyncsOnceWithEveryLogLine)
{
    rgtest::TempFolder games;
    GameHarness game(Install(games.Path()));
    // Set before Boot, so that the score is in place when the menu's sync looks for it.
    game.Settings().SetInt("BestScore", 57);
    ASSERT_TRUE(game.Screens().Boot("MainMenu"));
    game.Screens().StepFor(2);
    // A game never saved reads as empty text, which is no number: hence the exception line and an
    // old score of 0, and then 57 as the greater of 0 and 57. Comparing the whole list also proves
    // that two seconds on the menu bring no second sync.
    EXPECT_EQ(SyncLines(game), (std::vector<std::string>{
                                   "(Brindlecove) Saved Game: Reading",
                                   "(Brindlecove) Saved Game Read: Success",
                                   "(Brindlecove) Saved Game Binary Read: Success",
                                   "(Brindlecove) Saved Game Write: convert exception",
                                   "(Brindlecove) Old Score: 0",
                                   "(Brindlecove) New Score: 57",
                                   "(Brindlecove) Saved Game Write: Success",
                               }));
    const Saved saved = ReadSaved(games.Path());
    EXPECT_EQ(saved.text, "57");
    // rfind with position 0 tests whether the text starts with the prefix; the size check after it
    // requires something to follow.
    EXPECT_EQ(saved.metadata.description.rfind("Saved at: ", 0), 0u) << saved.metadata.description;
    EXPECT_GT(saved.metadata.description.size(), std::string("Saved at: ").size());
    // The game had no played time and the menu was up for about two seconds, yet a full minute is
    // recorded: a sync adds at least one minute.
    EXPECT_EQ(saved.metadata.totalTimePlayed, minutes(1));
}

TEST(SavedGame, EmptyContentIsAConvertExceptionAndCommitsZero)
{
    rgtest::TempFolder games;
    // Here a version exists and holds no bytes, unlike a game never saved. Both must take the same
    // path through the sync.
    WriteSaved(games.Path(), "");
    GameHarness game(Install(games.Path()));
    ASSERT_TRUE(game.Screens().Boot("MainMenu"));
    game.Screens().StepFor(2);
    const auto lines = SyncLines(game);
    // A sync logs six lines, and text that doesn't convert adds one more, at index 3.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[3], "(Brindlecove) Saved Game Write: convert exception");
    EXPECT_EQ(lines[4], "(Brindlecove) Old Score: 0");
    EXPECT_EQ(lines[5], "(Brindlecove) New Score: 0");
    const Saved saved = ReadSaved(games.Path());
    EXPECT_EQ(saved.text, "0");
    EXPECT_EQ(saved.metadata.totalTimePlayed, minutes(2));  // the minute it held, and one more
    EXPECT_NE(saved.metadata.description, "Saved at: before");
    // A resulting score of 0 is written to the saved game but doesn't create the setting on an
    // install that had none.
    EXPECT_FALSE(game.Settings().HasKey("BestScore"));
}

// `newScore` is the greater of `oldScore` and `bestScore`, where a missing best counts as 0 and
// text that doesn't convert gives an old score of 0.
struct ScoreCase {
    const char* name;
    std::optional<const char*> saved;  // none: never saved
    std::optional<std::int32_t> bestScore;
    bool convertException;
    std::int32_t oldScore;
    std::int32_t newScore;
    // None means that the key must not exist afterwards, which is different from holding 0: the
    // Negative case starts with a stored 0 and keeps it.
    std::optional<std::int32_t> bestAfter;
};
void PrintTo(const ScoreCase& c, std::ostream* out) { *out << c.name; }
class SavedScore : public testing::TestWithParam<ScoreCase> {};

TEST_P(SavedScore, CarriesTheGreaterOfItsOwnAndTheBestScore)
{
    const ScoreCase& c = GetParam();
    rgtest::TempFolder games;
    // No value leaves the folder without a version, while an empty string would write a version
    // with empty content.
    if (c.saved) WriteSaved(games.Path(), *c.saved);
    GameHarness game(Install(games.Path()));
    if (c.bestScore) game.Settings().SetInt("BestScore", *c.bestScore);
    ASSERT_TRUE(game.Screens().Boot("MainMenu"));
    game.Screens().StepFor(2);
    EXPECT_EQ(game.Screens().LogLinesWith("Saved Game Write: convert exception").size(), c.convertException ? 1u : 0u);
    EXPECT_EQ(game.Screens().LogLinesWith("(Brindlecove) Old Score: " + std::to_string(c.oldScore)).size(), 1u);
    EXPECT_EQ(game.Screens().LogLinesWith("(Brindlecove) New Score: " + std::to_string(c.newScore)).size(), 1u);
    // The score goes back as plain decimal text, so the saved " +42\n" becomes "42".
    EXPECT_EQ(ReadSaved(games.Path()).text, std::to_string(c.newScore));
    if (c.bestAfter)
        EXPECT_EQ(game.Settings().GetInt("BestScore"), *c.bestAfter);
    else
        EXPECT_FALSE(game.Settings().HasKey("BestScore"));
}
// Conversion takes the whole text or nothing: "12abc" isn't read as 12 but gives an old score of
// 0, so the best of 8 wins. 2147483648 is one more than a 32-bit signed integer holds, so it is
// refused too, and the result is the greater of 0 and 1. Spaces around a number and a leading sign
// are accepted.
INSTANTIATE_TEST_SUITE_P(
    Scores, SavedScore,
    testing::Values(ScoreCase{"NeverSavedNoBest", std::nullopt, std::nullopt, true, 0, 0, std::nullopt},
                    ScoreCase{"BestAboveSaved", "10", 57, false, 10, 57, 57},
                    ScoreCase{"SavedAboveBest", "57", 10, false, 57, 57, 57},
                    ScoreCase{"SavedBringsBackABestToANewInstall", "57", std::nullopt, false, 57, 57, 57},
                    ScoreCase{"SpacesAndSign", " +42\n", 3, false, 42, 42, 42},
                    ScoreCase{"Negative", "-5", 0, false, -5, 0, 0}, ScoreCase{"NotANumber", "12abc", 8, true, 0, 8, 8},
                    ScoreCase{"Beyond32Bits", "2147483648", 1, true, 0, 1, 1},
                    ScoreCase{"NotText", "\xff\xfe", 4, true, 0, 4, 4}),
    [](const testing::TestParamInfo<ScoreCase>& tested) { return std::string(tested.param.name); });

TEST(SavedGame, SignedOutThereIsNoSync)
{
    rgtest::TempFolder games;
    GameHarness game(Install(games.Path(), /*signedOut=*/true));
    game.Settings().SetInt("BestScore", 57);
    ASSERT_TRUE(game.Screens().Boot("MainMenu"));
    game.Screens().StepFor(2);
    EXPECT_TRUE(SyncLines(game).empty());
    // Signed out, the folder stays untouched: not even a folder for the account is made.
    EXPECT_TRUE(std::filesystem::is_empty(games.Path()));
}

TEST(SavedGame, EachShowingOfASignedInMenuSyncsOnceAndThePlayedTimeGrows)
{
    rgtest::TempFolder games;
    GameHarness game(Install(games.Path()));
    ASSERT_TRUE(game.Screens().Boot("MainMenu"));
    game.Screens().StepFor(2);
    EXPECT_EQ(ReadSaved(games.Path()).metadata.totalTimePlayed, minutes(1));
    ASSERT_TRUE(game.Press("Play"));
    game.Screens().StepFor(150);  // two and a half minutes on the mode selection
    ASSERT_TRUE(game.Press("Back"));
    game.Screens().StepFor(1);
    // The count covers the whole log, so 2 means one sync for each of the two showings.
    EXPECT_EQ(game.Screens().LogLinesWith("(Brindlecove) Saved Game: Reading").size(), 2u);
    EXPECT_EQ(game.Screens().LogLinesWith("(Brindlecove) Saved Game Write: Success").size(), 2u);
    const auto played = ReadSaved(games.Path()).metadata.totalTimePlayed;
    // The first sync stored 60 s, and the second adds the time since then, mostly the 150 s on the
    // other screen. That gives at least 210 s, and the upper bound of 215 s leaves room for the
    // seconds stepped on the menu and between screens.
    EXPECT_GE(played, minutes(1) + std::chrono::seconds(150));
    EXPECT_LE(played, minutes(1) + std::chrono::seconds(155));
}

// The best score is 57 in each case, so `savedAfter` is the greater of that and the saved number:
// 57 for never saved and for "12", 80 for "80".
struct LeaveCase {
    const char* name;
    const char* saved;  // the saved game's content before; nullptr: never saved
    std::int32_t savedAfter;
};
void PrintTo(const LeaveCase& c, std::ostream* out) { *out << c.name; }
class AMenuLeftMidSync : public testing::TestWithParam<LeaveCase> {};

// Play pressed on each frame around the sign-in (0.5 s after the menu shows): before it ends, or at
// whichever step of the sync is under way when the menu unloads, the sync reaches its commit.
TEST_P(AMenuLeftMidSync, StillSeesTheSyncToItsCommit)
{
    const LeaveCase& c = GetParam();
    std::vector<std::string> expected{"(Brindlecove) Saved Game: Reading", "(Brindlecove) Saved Game Read: Success",
                                      "(Brindlecove) Saved Game Binary Read: Success"};
    if (!c.saved) expected.push_back("(Brindlecove) Saved Game Write: convert exception");
    // The saved text can be put into the expected line as it is only because the cases use plain
    // decimals; a text such as "+12" would be logged as 12.
    expected.push_back("(Brindlecove) Old Score: " + std::string(c.saved ? c.saved : "0"));
    expected.push_back("(Brindlecove) New Score: " + std::to_string(c.savedAfter));
    expected.push_back("(Brindlecove) Saved Game Write: Success");
    // The range starts before the sign-in ends and runs past it, one frame at a time, so the press
    // falls on different steps of the sync. Each pass builds a new folder and a new game, because
    // a commit from the pass before would change the old score.
    for (int frames = 20; frames <= 34; ++frames) {
        SCOPED_TRACE("Play pressed " + std::to_string(frames) + " frames after the menu shows");
        rgtest::TempFolder games;
        if (c.saved) WriteSaved(games.Path(), c.saved);
        GameHarness game(Install(games.Path()));
        game.Settings().SetInt("BestScore", 57);
        ASSERT_TRUE(game.Screens().Boot("MainMenu"));
        game.Screens().Step(frames);
        ASSERT_TRUE(game.Press("Play"));
        // Time enough for the menu to unload and for a sign-in and sync still under way to finish
        // on the next screen.
        game.Screens().StepFor(2);
        ASSERT_EQ(game.ScreenName(), "GameModeSelectionScene");
        EXPECT_EQ(SyncLines(game), expected);
        EXPECT_EQ(ReadSaved(games.Path()).text, std::to_string(c.savedAfter));
        EXPECT_EQ(game.Settings().GetInt("BestScore"), c.savedAfter) << "the best of both, on the next screen too";
    }
}
INSTANTIATE_TEST_SUITE_P(Scores, AMenuLeftMidSync,
                         testing::Values(LeaveCase{"NeverSaved", nullptr, 57}, LeaveCase{"SavedLower", "12", 57},
                                         LeaveCase{"SavedHigher", "80", 80}),
                         [](const testing::TestParamInfo<LeaveCase>& tested) {
                             return std::string(tested.param.name);
                         });

/// The service's saved-game requests asked straight, as the menu asks them, with each answer noted
/// (and checked to come on the main thread).
struct Requests {
    // Saved games must be enabled before the sign-in is asked for, and one second of frames
    // outlasts the sign-in. The tests using this boot no screen, so no menu sync mixes its
    // requests with these. The check is an EXPECT because a constructor can't hold an ASSERT.
    explicit Requests(GameHarness& game) : game(game), service(game.Games())
    {
        service.Configure(/*enableSavedGames=*/true);
        service.Authenticate({});
        game.Screens().StepFor(1);
        EXPECT_TRUE(service.IsAuthenticated());
    }
    // Notes the answers in the order in which they arrive, which the tests compare with the order
    // of asking.
    void Answer(const std::string& what)
    {
        EXPECT_EQ(std::this_thread::get_id(), mainThread) << what;
        answers.push_back(what);
    }
    void Open()
    {
        service.OpenWithAutomaticConflictResolution(
            kSavedGame, platform::SavedGameDataSource::ReadCacheOrNetwork,
            platform::SavedGameConflictResolution::UseLongestPlaytime,
            [this](platform::SavedGameStatus status, const platform::SavedGameMetadata& metadata) {
                Answer(std::string("open ") + platform::StatusName(status));
                opened = metadata;
            });
        // The flush waits for the folder work but delivers no answer; that takes a frame, so the
        // Step must come before `opened` is checked.
        ASSERT_EQ(service.FlushSavedGames(std::chrono::seconds(10)), 0u);
        game.Screens().Step(1);
        ASSERT_TRUE(opened);
    }
    /// A read and a commit asked in one frame; they run in that order, so the read sees the content
    /// before the commit.
    void ReadAndCommit(const std::string& next)
    {
        // Needs an Open first, since it dereferences `opened`. The callbacks keep `this`, so the
        // object must stay in place until the frame that answers them has run.
        service.ReadBinaryData(*opened, [this](platform::SavedGameStatus status, const platform::SavedGameData& data) {
            Answer(std::string("read ") + platform::StatusName(status) + " " + std::string(data.begin(), data.end()));
        });
        service.CommitUpdate(*opened, {minutes(2), "Saved at: now"}, {next.begin(), next.end()},
                             [this](platform::SavedGameStatus status, const platform::SavedGameMetadata&) {
                                 Answer(std::string("commit ") + platform::StatusName(status));
                             });
    }

    GameHarness& game;
    platform::LocalGamesService& service;
    // Taken when the object is built, so the object has to be built on the main thread for the
    // check in Answer to mean anything.
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::string> answers;
    std::optional<platform::SavedGameMetadata> opened;
};

TEST(SavedGame, TheFolderWorkRunsBesideTheFramesAndIsAnsweredInOrderOnTheNextFrame)
{
    rgtest::TempFolder games;
    WriteSaved(games.Path(), "30");
    GameHarness game(Install(games.Path()));
    Requests requests(game);
    requests.Open();
    requests.ReadAndCommit("45");
    // Finishes the read and the commit on disk without running a frame, which lets the test see
    // the time between work done and answer given.
    ASSERT_EQ(requests.service.FlushSavedGames(std::chrono::seconds(10)), 0u);
    EXPECT_EQ(ReadSaved(games.Path()).text, "45") << "the commit landed while no frame ran";
    EXPECT_EQ(requests.answers, std::vector<std::string>{"open Success"}) << "no answer before the next frame";
    game.Screens().Step(1);
    EXPECT_EQ(requests.answers, (std::vector<std::string>{"open Success", "read Success 30", "commit Success"}));
}

TEST(SavedGame, ARequestAskedBeforeTheSignInLandsIsRefusedThoughTheSignInLandsFirst)
{
    rgtest::TempFolder games;
    GameHarness game(Install(games.Path()));
    platform::LocalGamesService& service = game.Games();
    service.Configure(/*enableSavedGames=*/true);
    service.Authenticate({});
    // One request a frame while the sign-in is on its way: the last is answered after it lands.
    std::vector<std::string> answers;
    int asked = 0;
    // The limit of 120 frames stops the loop if the sign-in never lands; the assertion after it
    // then fails.
    for (; !service.IsAuthenticated() && asked < 120; ++asked) {
        service.OpenWithAutomaticConflictResolution(
            kSavedGame, platform::SavedGameDataSource::ReadCacheOrNetwork,
            platform::SavedGameConflictResolution::UseLongestPlaytime,
            [&](platform::SavedGameStatus status, const platform::SavedGameMetadata&) {
                answers.push_back(platform::StatusName(status));
            });
        game.Screens().Step(1);
    }
    // The answer to a request comes on a later frame, so the last one asked needs this extra step.
    game.Screens().Step(1);
    ASSERT_TRUE(service.IsAuthenticated());
    // One refusal for each request, the last included: the sign-in state counts when the request
    // is asked, not when it is answered.
    EXPECT_EQ(answers,
              std::vector<std::string>(asked, platform::StatusName(platform::SavedGameStatus::AuthenticationError)));
    EXPECT_TRUE(std::filesystem::is_empty(games.Path())) << "no folder work for a refused request";
}

TEST(SavedGame, InTheWindowNoFrameWaitsForTheDiskAndTheAnswersKeepTheirOrder)
{
    rgtest::TempFolder games;
    WriteSaved(games.Path(), "30");
    rgtest::HarnessOptions window = Install(games.Path());
    window.framesFollowTheClock = true;
    GameHarness game(window);
    Requests requests(game);
    requests.Open();
    // The version becomes a pipe that nothing writes to yet: the read's folder work waits on it.
    const auto version =
        platform::SavedGameFolder(games.Path()).FolderOf(kAccount, kSavedGame) / (requests.opened->version + ".json");
    std::string content;
    {
        // The content has to be taken before the file is removed, because the writer thread later
        // feeds the same bytes through the pipe. The braces close the file first.
        std::ifstream in(version);
        content.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::remove(version);
    // mkfifo fails if the path exists, hence the removal before it. Opening a pipe to read blocks
    // until something opens it to write, which holds up the folder work for as long as the test
    // wants.
    ASSERT_EQ(::mkfifo(version.c_str(), 0644), 0);
    // The pipe's writer: let go by the test, or after 10 s, so a frame that waits fails, not hangs.
    std::promise<void> letGo;
    // The thread uses `content` and `version` by reference, so neither may change or go away
    // before the join. Between here and the join only EXPECT may be used: an ASSERT that returned
    // early would destroy a thread still joinable, which terminates the program.
    std::thread writer([&content, &version, held = letGo.get_future()] {
        held.wait_for(std::chrono::seconds(10));
        std::ofstream(version) << content;
    });
    requests.ReadAndCommit("45");
    game.Screens().Step(30);
    // Thirty frames have run while the read is stuck on the pipe and the commit waits behind it,
    // so the answer to the open is still the only one.
    EXPECT_EQ(requests.answers, std::vector<std::string>{"open Success"}) << "an answer came before its work ran";
    // The order matters: the writer must be released before it can be joined, and the flush can
    // finish only once the read has received its content.
    letGo.set_value();
    writer.join();
    ASSERT_EQ(requests.service.FlushSavedGames(std::chrono::seconds(10)), 0u);
    game.Screens().Step(1);
    EXPECT_EQ(requests.answers, (std::vector<std::string>{"open Success", "read Success 30", "commit Success"}));
}

struct FailureCase {
    // More than a label: the test compares it with "Open" and "Read" to choose what to break, so
    // renaming a case changes what it does.
    const char* name;
    // The line of the step before the one that fails; the sabotage comes once that step's folder work
    // has run. Empty: sabotage before the menu opens.
    const char* after;
    const char* failedLine;
};
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }
class SyncFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(SyncFailure, EndsTheSyncAfterItsLogLineAndLeavesTheSavedGame)
{
    const FailureCase& c = GetParam();
    const std::string step = c.name;
    rgtest::TempFolder root;
    // One level below the root, so that in the Open case the whole folder can be moved to "aside"
    // next to it.
    const auto games = root.Path() / "games";
    WriteSaved(games, "30");
    // What goes wrong: the saved-games folder is a file; the version vanishes; the saved game's
    // folder is a file.
    const auto target = step == "Open" ? games : platform::SavedGameFolder(games).FolderOf(kAccount, kSavedGame);
    const auto aside = root.Path() / "aside";
    // Moves the target away instead of deleting it, so the end of the test can put it back and
    // look inside. For Read the path is left missing; for the other two an ordinary file takes its
    // place, so no folder can be used or made there.
    const auto sabotage = [&] {
        std::filesystem::rename(target, aside);
        if (step != "Read") std::ofstream(target) << "not a folder";
    };
    GameHarness game(Install(games));
    game.Settings().SetInt("BestScore", 99);
    // The open is the first folder work of the sync, so its failure has to be prepared before the
    // menu boots.
    if (std::string(c.after).empty()) sabotage();
    ASSERT_TRUE(game.Screens().Boot("MainMenu"));
    if (!std::string(c.after).empty()) {
        // The awaited line appears when the next request is asked, and the flush then lets that
        // request's work finish. Breaking the folder earlier could fail the step before the one
        // under test.
        ASSERT_TRUE(StepUntilLogged(game, c.after));
        ASSERT_EQ(game.Games().FlushSavedGames(std::chrono::seconds(10)), 0u);
        sabotage();
    }
    game.Screens().StepFor(2);
    const auto lines = SyncLines(game);
    ASSERT_FALSE(lines.empty());
    // The failing step's line is the last one: no score line and no later step may follow it.
    EXPECT_EQ(lines.back(), c.failedLine);
    EXPECT_EQ(game.Screens().LogLinesWith(c.failedLine).size(), 1u);
    // The service logs the cause under its own tag, which SyncLines leaves out, so it is looked
    // for separately.
    EXPECT_FALSE(game.Screens().LogLinesWith("(LocalGames) saved games: ").empty());
    // Nothing was lost: put back, the version that was there is still there.
    std::filesystem::remove_all(target);
    // Whatever took the target's place must go first, since a folder can't be renamed onto a file.
    // remove_all also accepts a path that doesn't exist.
    std::filesystem::rename(aside, target);
    // Still 30 although the best score is 99, so no part of the broken sync reached the saved
    // game.
    EXPECT_EQ(ReadSaved(games).text, "30");
}
// The log's wording is one step off the case names: "Saved Game Read" reports the open, "Saved
// Game Binary Read" the read and "Saved Game Write" the commit.
INSTANTIATE_TEST_SUITE_P(Steps, SyncFailure,
                         testing::Values(FailureCase{"Open", "", "(Brindlecove) Saved Game Read: InternalError"},
                                         FailureCase{"Read", "(Brindlecove) Saved Game: Reading",
                                                     "(Brindlecove) Saved Game Binary Read: InternalError"},
                                         FailureCase{"Commit", "(Brindlecove) Saved Game Read: Success",
                                                     "(Brindlecove) Saved Game Write: InternalError"}),
                         [](const testing::TestParamInfo<FailureCase>& tested) {
                             return std::string(tested.param.name);
                         });

TEST(SavedGame, TwoInstallsThatCommitOnOneBaseKeepTheLongerPlayedOne)
{
    rgtest::TempFolder games;
    GameHarness phoneA(Install(games.Path()));
    GameHarness phoneB(Install(games.Path()));
    phoneA.Settings().SetInt("BestScore", 100);
    phoneB.Settings().SetInt("BestScore", 50);
    // Phone A plays three minutes, then its menu opens the saved game ...
    ASSERT_TRUE(phoneA.Screens().Boot("GameModeSelectionScene"));
    // The phone starts on the mode selection, so the test signs in itself. The 180 s that follow
    // become A's played time, well above the single minute that B's short sync records.
    phoneA.Games().Authenticate({});
    phoneA.Screens().StepFor(180);
    ASSERT_TRUE(phoneA.Press("Back"));
    // Stops at the line that reports the open, before A has committed. A's base is now fixed, so
    // what B commits next can't become part of it.
    ASSERT_TRUE(StepUntilLogged(phoneA, "(Brindlecove) Saved Game Read: Success"));
    // ... while phone B, on the same base, syncs all the way ...
    ASSERT_TRUE(phoneB.Screens().Boot("MainMenu"));
    phoneB.Screens().StepFor(2);
    // A score of 50 shows that B worked from the same empty base and saw nothing of A's 100.
    ASSERT_EQ(phoneB.Screens().LogLinesWith("(Brindlecove) New Score: 50").size(), 1u);
    // ... and then phone A commits too.
    phoneA.Screens().StepFor(1);
    ASSERT_EQ(phoneA.Screens().LogLinesWith("(Brindlecove) New Score: 100").size(), 1u);
    ASSERT_EQ(phoneA.Screens().LogLinesWith("(Brindlecove) Saved Game Write: Success").size(), 1u);

    // The next open resolves the conflict: A played longer, so its 100 is kept, and B gets it.
    const auto mark = phoneB.Screens().LogMark();
    // Booting the menu again starts a second sync on B; the mark taken before it keeps the lines
    // of the first sync out of the count.
    phoneB.Screens().Boot("MainMenu");
    phoneB.Screens().StepFor(1);
    const auto lines = SyncLines(phoneB, mark);
    // Six lines, not seven: the text kept is "100", which converts, so there is no exception line
    // and index 3 holds the old score.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[3], "(Brindlecove) Old Score: 100");
    EXPECT_EQ(phoneB.Settings().GetInt("BestScore"), 100);
    EXPECT_FALSE(phoneB.Screens().LogLinesWith("resolved a conflict of 2 versions").empty());
}

TEST(SavedGame, AFreshInstallOnTheSameAccountGetsTheBestScoreBack)
{
    rgtest::TempFolder games;
    {
        // The block destroys the first game before the second is built, so the only thing passed
        // on is the saved-games folder.
        GameHarness oldPhone(Install(games.Path()));
        oldPhone.Settings().SetInt("BestScore", 57);
        ASSERT_TRUE(oldPhone.Screens().Boot("MainMenu"));
        oldPhone.Screens().StepFor(2);
    }
    GameHarness newPhone(Install(games.Path()));
    ASSERT_TRUE(newPhone.Screens().Boot("MainMenu"));
    newPhone.Screens().StepFor(2);
    // The new install has a data folder of its own and no best score set, so the 57 can only have
    // come from the saved game.
    EXPECT_EQ(newPhone.Settings().GetInt("BestScore"), 57);
    EXPECT_EQ(newPhone.Screens().LogLinesWith("(Brindlecove) New Score: 57").size(), 1u);
    EXPECT_EQ(ReadSaved(games.Path()).text, "57");
}

}  // namespace
