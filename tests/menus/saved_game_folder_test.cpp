// saved_game_folder_test.cpp: the local games service's saved-game folder on a real temporary
// folder: versions, conflicts between installs and their resolution, names kept inside the folder,
// and files that are not versions; the worker that does the folder's work beside the frames.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/serial_worker.h"
#include "platform/saved_game_folder.h"
#include "support/temp_folder.h"

namespace {

using platform::PlayedTime;
using platform::SavedGameFolder;
using platform::SavedGameMetadata;
using platform::SavedGameStatus;
using std::chrono::minutes;

// Contents are plain bytes with no terminator or encoding; the two conversions copy by iterator
// range so that tests can compare them as strings.
platform::SavedGameData Bytes(const std::string& text) { return {text.begin(), text.end()}; }
std::string Text(const platform::SavedGameData& data) { return {data.begin(), data.end()}; }

// Returns the metadata that Read and Commit need as their handle. The check is an EXPECT because
// an ASSERT can't be used in a function that returns a value, so after a failed open the caller
// carries on with whatever `game` holds.
SavedGameMetadata Open(const SavedGameFolder& folder, const std::string& account = "Aiko")
{
    SavedGameMetadata game;
    std::string problem;
    EXPECT_EQ(folder.Open(account, "file_total_hits", game, problem), SavedGameStatus::Success) << problem;
    return game;
}

// `game` must come from an open: the folder refuses metadata that a commit has handed back.
std::string Read(const SavedGameFolder& folder, const SavedGameMetadata& game, const std::string& account = "Aiko")
{
    platform::SavedGameData data;
    std::string problem;
    EXPECT_EQ(folder.Read(account, game, data, problem), SavedGameStatus::Success) << problem;
    return Text(data);
}

// Commits as "Aiko" whichever account opened the game. The metadata it returns is closed, so
// another read or commit needs a fresh Open first.
SavedGameMetadata Commit(const SavedGameFolder& folder, const SavedGameMetadata& game, PlayedTime played,
                         const std::string& text)
{
    SavedGameMetadata committed;
    std::string problem;
    EXPECT_EQ(folder.Commit("Aiko", game, {played, "Saved at: now"}, Bytes(text), committed, problem),
              SavedGameStatus::Success)
        << problem;
    return committed;
}

// Counts direct entries, folders as well as files, and doesn't descend into them. A folder that
// holds only "games" counts as 1 however much lies inside.
std::size_t FilesIn(const std::filesystem::path& folder)
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}

TEST(SavedGameFolder, ANewSavedGameOpensEmptyAndKeepsWhatIsCommitted)
{
    rgtest::TempFolder root;
    SavedGameFolder folder(root.Path());
    // Opening a name that was never saved succeeds, with zero played time and empty content, so a
    // caller needs no separate path for the first run.
    const SavedGameMetadata fresh = Open(folder);
    EXPECT_TRUE(fresh.isOpen);
    EXPECT_EQ(fresh.totalTimePlayed, PlayedTime(0));
    EXPECT_EQ(Read(folder, fresh), "");
    const SavedGameMetadata committed = Commit(folder, fresh, minutes(2), "57");
    EXPECT_FALSE(committed.isOpen);
    const SavedGameMetadata again = Open(folder);
    EXPECT_EQ(again.totalTimePlayed, minutes(2));
    EXPECT_EQ(again.description, "Saved at: now");
    EXPECT_EQ(Read(folder, again), "57");
    // Whole files only: no temporary file is left beside the versions.
    for (const auto& entry : std::filesystem::directory_iterator(folder.FolderOf("Aiko", "file_total_hits")))
        EXPECT_EQ(entry.path().extension(), ".json") << entry.path();
    // Another account sees nothing of it.
    EXPECT_EQ(Read(folder, Open(folder, "Botan"), "Botan"), "");
}

// Both cases commit "first" before "second" and only swap the minutes, so a rule that kept the
// earlier or the later commit would fail one of them.
struct ConflictCase {
    const char* name;
    int firstMinutes;
    int secondMinutes;
    const char* kept;
};
// GoogleTest finds this overload by argument-dependent lookup when it describes a parameter;
// without it the struct would be printed as raw bytes.
void PrintTo(const ConflictCase& c, std::ostream* out) { *out << c.name; }
class Conflicts : public testing::TestWithParam<ConflictCase> {};

TEST_P(Conflicts, TwoCommitsOnOneBaseAreResolvedByTheLongestPlayedTime)
{
    rgtest::TempFolder root;
    // Two objects on one path stand for two phones: what they share is the files on disk.
    SavedGameFolder phoneA(root.Path()), phoneB(root.Path());
    const SavedGameMetadata base = Commit(phoneA, Open(phoneA), minutes(1), "5");
    // Both opens must come before either commit. If B opened after A's commit, B's version would
    // be based on A's and there would be no conflict to resolve.
    const SavedGameMetadata openedByA = Open(phoneA);
    const SavedGameMetadata openedByB = Open(phoneB);
    Commit(phoneA, openedByA, minutes(GetParam().firstMinutes), "first");
    Commit(phoneB, openedByB, minutes(GetParam().secondMinutes), "second");

    SavedGameMetadata resolved;
    std::string problem;
    ASSERT_EQ(phoneA.Open("Aiko", "file_total_hits", resolved, problem), SavedGameStatus::Success);
    // `problem` can carry a message together with Success, so the status alone doesn't show that a
    // conflict was met.
    EXPECT_NE(problem.find("resolved a conflict of 2 versions"), std::string::npos) << problem;
    EXPECT_EQ(Read(phoneA, resolved), GetParam().kept);
    // Settled for every install: the other phone opens the same, with no conflict left.
    problem.clear();
    SavedGameMetadata seenByB;
    ASSERT_EQ(phoneB.Open("Aiko", "file_total_hits", seenByB, problem), SavedGameStatus::Success);
    // The empty message shows that the first open stored its resolution in the folder; a choice
    // made only in phoneA's memory would leave B to meet the conflict again.
    EXPECT_EQ(problem, "");
    EXPECT_EQ(seenByB.version, resolved.version);
    EXPECT_EQ(Read(phoneB, seenByB), GetParam().kept);
    EXPECT_NE(base.version, resolved.version);
}
INSTANTIATE_TEST_SUITE_P(Commits, Conflicts,
                         testing::Values(ConflictCase{"FirstPlayedLonger", 9, 3, "first"},
                                         ConflictCase{"SecondPlayedLonger", 3, 9, "second"}),
                         [](const testing::TestParamInfo<ConflictCase>& tested) {
                             // The returned text becomes part of the test's name, so each case
                             // name must be unique and hold only letters, digits or underscores.
                             return std::string(tested.param.name);
                         });

TEST(SavedGameFolder, NamesStayInsideTheFolder)
{
    rgtest::TempFolder root;
    // The service gets a subfolder so that a name climbing out by ".." would leave a second entry
    // in the temporary root, where the count below sees it.
    SavedGameFolder folder(root.Path() / "games");
    SavedGameMetadata game;
    std::string problem;
    ASSERT_EQ(folder.Open("../..", "../escape/x", game, problem), SavedGameStatus::Success) << problem;
    Commit(folder, game, minutes(1), "1");
    EXPECT_EQ(FilesIn(root.Path()), 1u);  // only "games"
    const auto path = folder.FolderOf("../..", "../escape/x");
    // The path is games / account / game, with each name reduced to one component. Going up two
    // parents therefore has to land on "games", slashes and dots in the names notwithstanding.
    EXPECT_EQ(path.parent_path().parent_path(), root.Path() / "games");
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(folder.Open("", "x", game, problem), SavedGameStatus::BadInputError);
    EXPECT_EQ(folder.Open("Aiko", std::string(101, 'x'), game, problem), SavedGameStatus::BadInputError);
}

TEST(SavedGameFolder, AFileThatIsNoVersionIsSkippedAndLeftInPlace)
{
    rgtest::TempFolder root;
    SavedGameFolder folder(root.Path());
    Commit(folder, Open(folder), minutes(1), "12");
    const auto versions = folder.FolderOf("Aiko", "file_total_hits");
    // The text is cut off before its closing brace, so it doesn't parse, while the .json extension
    // makes it look like a version.
    root.Write(std::filesystem::relative(versions / "broken.json", root.Path()).string(), "{\"bases\": 3");
    SavedGameMetadata game;
    std::string problem;
    ASSERT_EQ(folder.Open("Aiko", "file_total_hits", game, problem), SavedGameStatus::Success);
    EXPECT_NE(problem.find("skipped the unreadable version"), std::string::npos) << problem;
    EXPECT_EQ(Read(folder, game), "12");
    EXPECT_TRUE(std::filesystem::exists(versions / "broken.json"));
}

TEST(SavedGameFolder, VersionsReplacedOverAnHourAgoAreRemovedAndHeadsKept)
{
    rgtest::TempFolder root;
    SavedGameFolder folder(root.Path());
    const auto versions = std::filesystem::relative(folder.FolderOf("Aiko", "file_total_hits"), root.Path());
    const auto now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // Writes a version by hand, because a commit can't be given a past time. `modified` is in
    // milliseconds since the epoch, and `data` is hexadecimal: "31" is the byte 0x31, which reads
    // back as "1".
    const auto version = [&](const std::string& id, const std::string& base, std::int64_t modified) {
        root.Write((versions / (id + ".json")).string(),
                   "{\"bases\": [" + (base.empty() ? "" : "\"" + base + "\"") + "], \"playedMs\": 60000, " +
                       "\"description\": \"\", \"modified\": " + std::to_string(modified) + ", \"data\": \"31\"}");
    };
    // What counts is the time since a version was replaced, not its own age. b replaced a two
    // hours ago, so a goes; b is itself two hours old but was replaced only a minute ago, so it
    // stays; c is the base of no other version, so it is the head.
    version("a", "", now - 3 * 3600 * 1000);
    version("b", "a", now - 2 * 3600 * 1000);  // replaced a two hours ago
    version("c", "b", now - 60 * 1000);        // replaced b a minute ago
    const SavedGameMetadata game = Open(folder);
    EXPECT_EQ(game.version, "c");
    EXPECT_FALSE(std::filesystem::exists(root.Path() / versions / "a.json"));
    EXPECT_TRUE(std::filesystem::exists(root.Path() / versions / "b.json"));
    EXPECT_EQ(Read(folder, game), "1");
}

TEST(SavedGameFolder, SyncingOftenKeepsTheFolderSmallAndTheLatestVersion)
{
    rgtest::TempFolder root;
    SavedGameFolder folder(root.Path());
    // The played time runs from 1 to 60 minutes and starts again, so round 200 commits 200 % 60 +
    // 1 = 21 minutes, less than many before it. It is still the one opened, since each commit
    // builds on the last and played time decides only between conflicting versions.
    for (int round = 1; round <= 200; ++round)
        Commit(folder, Open(folder), minutes(round % 60 + 1), std::to_string(round));
    const SavedGameMetadata latest = Open(folder);
    EXPECT_EQ(Read(folder, latest), "200");
    // All 200 commits fall within the last hour, so removal by age alone would leave every file;
    // the limit needs a bound on the number kept too.
    EXPECT_LE(FilesIn(folder.FolderOf("Aiko", "file_total_hits")), 34u) << "every sync of the last hour was kept";
}

TEST(SavedGameFolder, OnlyAnOpenedGameCanBeReadOrCommitted)
{
    rgtest::TempFolder root;
    SavedGameFolder folder(root.Path());
    // The commit closed this metadata, so both calls below must be refused although the game
    // itself exists.
    const SavedGameMetadata committed = Commit(folder, Open(folder), minutes(1), "3");
    platform::SavedGameData data;
    SavedGameMetadata out;
    std::string problem;
    EXPECT_EQ(folder.Read("Aiko", committed, data, problem), SavedGameStatus::BadInputError);
    EXPECT_EQ(folder.Commit("Aiko", committed, {minutes(2), ""}, Bytes("4"), out, problem),
              SavedGameStatus::BadInputError);
}

TEST(SerialWorker, RunsEachPieceInOrderOffTheCallersThreadAndFinishesTheQueueWhenItEnds)
{
    const std::thread::id caller = std::this_thread::get_id();
    // The vector has no lock: only the worker touches it inside the block, and the test reads it
    // after the worker has been destroyed.
    auto order = std::make_shared<std::vector<int>>();
    auto elsewhere = std::make_shared<bool>(true);
    // Counted apart from `order`: the main thread reads it while the worker may still be appending.
    auto started = std::make_shared<std::atomic<int>>(0);
    {
        // The block ends the worker's life before the final checks. Its destructor has to finish
        // the pieces still queued, such as 4 and 5, before it returns.
        engine::SerialWorker worker;
        engine::SerialWorker::Ticket third = 0;
        for (int piece = 1; piece <= 5; ++piece) {
            const auto ticket = worker.Post([order, elsewhere, started, caller, piece] {
                order->push_back(piece);
                ++*started;
                *elsewhere = *elsewhere && std::this_thread::get_id() != caller;
            });
            if (piece == 3) third = ticket;
        }
        worker.Wait(third);
        // At least 3 rather than exactly 3, because the worker may already be running piece 4 or 5
        // when the count is read.
        EXPECT_GE(started->load(), 3) << "the wait returns once its own piece has run";
    }
    EXPECT_EQ(*order, (std::vector<int>{1, 2, 3, 4, 5})) << "the pieces queued at the end still run";
    EXPECT_TRUE(*elsewhere);
}

}  // namespace
