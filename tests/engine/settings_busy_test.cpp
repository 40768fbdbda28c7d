// settings_busy_test.cpp: the settings store against what another process does to its file: a
// write lock held while frames run, a lock at opening, a read-only file, a folder named "-wal".
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "engine/log.h"
#include "engine/settings.h"
#include "game/screen_names.h"
#include "game/settings_keys.h"
#include "support/screen_harness.h"
#include "support/temp_folder.h"

namespace rgtest {
namespace {

/// A second connection to the store, as another process would hold it.
class OtherConnection {
public:
    // No busy timeout is set, so a statement that meets somebody else's lock fails at once instead
    // of waiting.
    explicit OtherConnection(const std::filesystem::path& file) { sqlite3_open(file.c_str(), &db); }
    ~OtherConnection() { Close(); }
    /// Lets go of every lock it holds.
    void Close()
    {
        // Closing rolls back a transaction still open. The null pointer makes a second Close from
        // the destructor harmless, as sqlite3_close does nothing with null.
        sqlite3_close(db);
        db = nullptr;
    }
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;

    bool Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    /// The value on disk as this connection sees it, or nothing when the key is absent.
    std::optional<std::string> Value(const std::string& key)
    {
        sqlite3_stmt* stmt = nullptr;
        // If the statement cannot be prepared, stmt stays null, the step below gives no row and
        // the key reads as absent.
        sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        std::optional<std::string> value;
        // SQLite hands an integer out as text here, which is why the tests compare with "130". The
        // text belongs to the statement, so it is copied before sqlite3_finalize frees it.
        if (sqlite3_step(stmt) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
        return value;
    }

private:
    sqlite3* db = nullptr;
};

/// Runs frames (a few milliseconds of real time apart) until `done`; the retry thread is real.
bool StepUntil(ScreenHarness& game, const std::function<bool()>& done)
{
    // 2000 rounds of 5 ms give the condition at least 10 seconds; after that the caller's
    // assertion fails instead of the test hanging.
    for (int i = 0; i < 2000 && !done(); ++i) {
        game.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

// Matches by prefix, because the tests know only how the name of a file set aside begins.
std::size_t FilesNamed(const std::filesystem::path& folder, const std::string& prefix)
{
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().starts_with(prefix)) ++count;
    return count;
}

TEST(BusySettings, FramesRunOnWhileAnotherProcessHoldsAWriteAndTheWritesLandAfterInOrder)
{
    ScreenHarness game;
    engine::Settings& settings = game.Settings();
    // These two are the input of the credit below: 100 coins and a score of 3 must become 130
    // coins, with the score key gone.
    settings.SetInt(game::keys::kPlayerCoins, 100);
    settings.SetInt(game::keys::kYourScore, 3);

    OtherConnection other(game.DataFolder() / "settings.db");
    // IMMEDIATE takes the write lock at once rather than at the first write. It is held until the
    // COMMIT below, so what the store writes in between has to wait in its queue.
    ASSERT_TRUE(other.Exec("BEGIN IMMEDIATE"));
    ASSERT_TRUE(other.Exec("INSERT INTO settings(key, value) VALUES('OtherProcess', 1)"));

    // The score screen credits the run in one transaction; frames write on top of it.
    ASSERT_TRUE(game.Boot(game::screens::kScore));
    // Read after Boot, so that only the 60 frames of the loop and the 60 after it are counted.
    const auto framesBefore = game.Engine().GetTime().frameCount;
    for (int frame = 1; frame <= 60; ++frame) {
        settings.SetInt("FrameWrite", frame);
        game.Step();
    }
    // An integer, a deletion and a string for one key make the order visible: replayed in another
    // order, the key would end up absent or holding a number.
    settings.DeleteKey("FrameWrite");
    settings.SetString("FrameWrite", "sixty-one");
    game.Step(60);
    EXPECT_EQ(game.Engine().GetTime().frameCount, framesBefore + 120);
    EXPECT_EQ(settings.GetInt(game::keys::kPlayerCoins), 130);
    EXPECT_FALSE(settings.HasKey(game::keys::kYourScore));
    EXPECT_EQ(settings.GetString("FrameWrite"), "sixty-one");
    // Shows that the lock really held the writes back; without it the values above could simply
    // have come from disk.
    EXPECT_TRUE(settings.Waiting());

    ASSERT_TRUE(other.Exec("COMMIT"));
    // Frames go on while the queue drains. Only then does the second connection look at the file.
    ASSERT_TRUE(StepUntil(game, [&] { return !settings.Waiting(); }));
    EXPECT_EQ(other.Value(game::keys::kPlayerCoins), "130");
    EXPECT_EQ(other.Value(game::keys::kYourScore), std::nullopt);  // deleted with the credit, together
    EXPECT_EQ(other.Value("FrameWrite"), "sixty-one");
    // The other process's row must survive, so the queue is applied on top of its commit and does
    // not replace the file.
    EXPECT_EQ(other.Value("OtherProcess"), "1");
    EXPECT_TRUE(game.LogLinesWith("unreadable").empty());
}

// Opens the store directly, without a game around it. A log sink collects every line, so a test
// can check what the store reported and how often.
class SettingsFile : public testing::Test {
protected:
    SettingsFile()
    {
        log.AddSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    std::filesystem::path File() const { return folder / "settings.db"; }
    // The store is local and closes on return, so the file is complete and unlocked before a test
    // locks it or changes its rights.
    void WriteStore()
    {
        engine::Settings store(File(), log);
        store.SetInt("Coins", 1234);
        store.SetString("CurrentSkin", "RedSamurai");
    }
    std::size_t LinesWith(std::string_view fragment) const
    {
        std::size_t count = 0;
        // Adds 0 or 1 for each line, so a line that holds the fragment twice counts once.
        for (const auto& line : lines) count += line.find(fragment) != std::string::npos;
        return count;
    }

    // Declared first and so destroyed last, after the log and the lines.
    TempFolder folder;
    engine::Log log{{}, false};
    std::vector<std::string> lines;
};

TEST_F(SettingsFile, WritesQueuedAtQuitAreFlushedWhenTheLockGoesAway)
{
    WriteStore();
    OtherConnection other(File());
    ASSERT_TRUE(other.Exec("BEGIN IMMEDIATE"));
    // An optional lets the test choose the moment of destruction with reset() and then open the
    // file again in the same variable.
    std::optional<engine::Settings> store(std::in_place, File(), log);
    store->SetInt("Coins", 1300);
    store->Transaction([&] {
        // Written after 1300, so reading 1200 at the end shows that the queue kept its order
        // across a plain write and a transaction.
        store->SetInt("Coins", 1200);
        store->SetString("Bought", "Ninja");
    });
    EXPECT_TRUE(store->Waiting());
    // The commit has to come from a second thread, because this one is blocked inside reset()
    // until the lock goes away.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        other.Exec("COMMIT");
    });
    store.reset();  // quitting waits for the queue
    // Joined before the file is opened again, and before the connection the thread uses goes out
    // of scope.
    release.join();
    EXPECT_EQ(LinesWith("not saved"), 0u);
    store.emplace(File(), log);
    EXPECT_EQ(store->GetInt("Coins"), 1200);
    EXPECT_EQ(store->GetString("Bought"), "Ninja");
}

TEST_F(SettingsFile, ALockAtOpeningIsWaitedForAndNeverTakenForDamage)
{
    WriteStore();
    OtherConnection other(File());
    // In this mode the connection keeps its file locks even after a transaction ends, so the
    // release thread has to close it as well as commit.
    ASSERT_TRUE(other.Exec("PRAGMA locking_mode=EXCLUSIVE"));
    ASSERT_TRUE(other.Exec("BEGIN EXCLUSIVE"));
    ASSERT_TRUE(other.Exec("UPDATE settings SET value = 1235 WHERE key = 'Coins'"));
    {
        // The lock is not released within this block, so opening has to give up after its 100 ms
        // and go on without the file.
        engine::Settings held(File(), log, std::chrono::milliseconds(100));
        EXPECT_FALSE(held.Keeps());
        EXPECT_EQ(LinesWith("held by another process"), 1u);
        held.SetInt("Coins", 5);  // kept in memory only: the other process's store is left alone
        EXPECT_EQ(held.GetInt("Coins"), 5);
    }
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        other.Exec("COMMIT");
        other.Close();
    });
    // Opened with the default wait, which must outlast the 200 ms before the other side lets go.
    engine::Settings waited(File(), log);
    release.join();
    EXPECT_TRUE(waited.Keeps());
    // 1235 is the other process's update; the 5 set above never reached the file.
    EXPECT_EQ(waited.GetInt("Coins"), 1235);
    EXPECT_EQ(FilesNamed(folder.Path(), "settings.db.unreadable-"), 0u);
    EXPECT_EQ(LinesWith("unreadable"), 0u);
}

TEST_F(SettingsFile, AFolderNamedLikeItsWalIsReadAndNothingIsSetAside)
{
    WriteStore();
    // SQLite cannot use a folder as its write-ahead log, so the name is blocked while the database
    // itself stays intact.
    std::filesystem::create_directory(folder / "settings.db-wal");
    engine::Settings store(File(), log);
    EXPECT_EQ(store.GetInt("Coins"), 1234);
    EXPECT_EQ(store.GetString("CurrentSkin"), "RedSamurai");
    EXPECT_FALSE(store.Keeps());
    EXPECT_EQ(LinesWith("will not be kept"), 1u);
    EXPECT_EQ(FilesNamed(folder.Path(), "settings.db.unreadable-"), 0u);
    store.SetInt("Coins", 1);
    EXPECT_EQ(store.GetInt("Coins"), 1);
    EXPECT_EQ(LinesWith("will not be kept"), 1u);  // said once
}

// A read-only file, as a player who may not write it meets it; root writes any file, so a root
// test run reads it as "nobody" in a child process.
TEST_F(SettingsFile, AReadOnlyFileIsReadAndTheGamePlaysOnSayingOnceThatChangesWillNotBeKept)
{
    WriteStore();
    chmod(File().c_str(), 0444);
    // The folder loses its write right too, since SQLite creates its side files there. Mode 0555
    // still lets another user enter and read.
    chmod(folder.Path().c_str(), 0555);
    // Only the child gives up root, which cannot be undone; the parent keeps the rights it needs
    // to restore the modes.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, because after setuid the process may no longer change it. _exit
        // ends the child without running the test framework's or the parent's cleanup.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
        std::vector<std::string> seen;
        // Memory is not shared after fork, so the child collects and checks its own log lines and
        // reports through its exit code.
        engine::Log childLog({}, false);
        childLog.AddSink([&](std::string_view line) { seen.emplace_back(line); });
        engine::Settings store(File(), childLog);
        if (store.GetInt("Coins") != 1234 || store.GetString("CurrentSkin") != "RedSamurai") _exit(11);
        if (store.Keeps()) _exit(12);
        store.SetInt("Coins", 99);
        store.Transaction([&] { store.SetInt("Coins", 98); });
        if (store.GetInt("Coins") != 98) _exit(13);
        if (seen.size() != 1 || seen[0].find("will not be kept") == std::string::npos) _exit(14);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The modes are restored before the child's result is checked, so a failed assertion does not
    // leave a folder that cannot be emptied.
    chmod(folder.Path().c_str(), 0755);
    chmod(File().c_str(), 0644);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: cannot drop root, 11: values not read, 12: claims to keep, "
                                         "13: memory copy wrong, 14: not said once";
    EXPECT_EQ(FilesNamed(folder.Path(), "settings.db.unreadable-"), 0u);
    engine::Settings store(File(), log);
    EXPECT_EQ(store.GetInt("Coins"), 1234);  // untouched
}

}  // namespace
}  // namespace rgtest
