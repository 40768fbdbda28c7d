// settings_test.cpp: the settings store on a real SQLite file: reopening, a killed process,
// transactions, absent keys, and a database that cannot be read.
#include "engine/settings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/log.h"
#include "support/temp_folder.h"

namespace rgtest {
namespace {

// Pins down what the store promises about its file: a finished write outlives a close or a killed
// process, a transaction lands whole or not at all, and a file that cannot be read is moved aside,
// not lost. Most tests write through one store, let it go and open another on the same path, so
// the values read come from disk. The fixture's log sink gathers what the store reports; an empty
// list means that it met no trouble.
class SettingsStore : public testing::Test {
protected:
    SettingsStore()
    {
        log.AddSink([this](std::string_view line) { lines.emplace_back(line); });
    }

    std::unique_ptr<engine::Settings> Open() { return std::make_unique<engine::Settings>(File(), log); }
    std::filesystem::path File() const { return folder / "settings.db"; }

    TempFolder folder;
    engine::Log log{{}, false};
    std::vector<std::string> lines;
};

TEST_F(SettingsStore, AbsentKeysReadZeroAndEmpty)
{
    auto store = Open();
    EXPECT_FALSE(store->HasKey("Coins"));
    EXPECT_EQ(store->GetInt("Coins"), 0);
    EXPECT_EQ(store->GetString("PlayerName"), "");
    store->SetString("PlayerName", "Kenji");
    store->SetInt("Coins", 12);
    EXPECT_EQ(store->GetInt("PlayerName"), 0);  // a key of the other kind reads as absent
    EXPECT_EQ(store->GetString("Coins"), "");
}

TEST_F(SettingsStore, ValuesSurviveReopening)
{
    {
        auto store = Open();
        // The smallest int. It is written as a subtraction because 2147483648 does not fit an int,
        // so its negation would have a wider type.
        store->SetInt("Coins", -2147483647 - 1);
        store->SetInt("Stars", 3);
        // Both kinds of quote would break a statement that had the value pasted into its text.
        store->SetString("PlayerName", "Kenji \"Rope\" O'Hara, 1");
        // An empty string reads the same as an absent key, so only HasKey can tell them apart
        // below.
        store->SetString("Empty", "");
        store->SetInt("Gone", 1);
        store->DeleteKey("Gone");
        store->SetInt("Stars", 5);  // overwrite
    }
    auto store = Open();
    EXPECT_EQ(store->GetInt("Coins"), -2147483647 - 1);
    EXPECT_EQ(store->GetInt("Stars"), 5);
    EXPECT_EQ(store->GetString("PlayerName"), "Kenji \"Rope\" O'Hara, 1");
    EXPECT_TRUE(store->HasKey("Empty"));
    EXPECT_FALSE(store->HasKey("Gone"));
    std::vector<std::string> keys;
    for (const auto& entry : store->All()) keys.push_back(entry.key);
    // The keys come back sorted by name, not in the order they were written.
    EXPECT_EQ(keys, (std::vector<std::string>{"Coins", "Empty", "PlayerName", "Stars"}));
    EXPECT_TRUE(lines.empty());
}

TEST_F(SettingsStore, EveryWriteSurvivesAProcessKilledRightAfterIt)
{
    // Forked before the parent opens a store, as an SQLite connection must not be carried across a
    // fork.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child writes and dies without closing anything: no destructors, no atexit.
        engine::Log childLog({}, false);
        engine::Settings store(File(), childLog);
        store.SetInt("Coins", 250);
        store.Transaction([&] {
            store.SetInt("CurrentLevel", 7);
            store.SetString("Warrior", "Bought");
        });
        store.SetString("PlayerName", "Ai");
        // SIGKILL cannot be caught, so nothing gets flushed on the way out; each write must have
        // left the process by the time its call returned. The _exit is reached only if the signal
        // could not be sent.
        kill(getpid(), SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The values below prove something only if the child died by the signal and did not end in
    // another way.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

    auto store = Open();
    EXPECT_EQ(store->GetInt("Coins"), 250);
    EXPECT_EQ(store->GetInt("CurrentLevel"), 7);
    EXPECT_EQ(store->GetString("Warrior"), "Bought");
    EXPECT_EQ(store->GetString("PlayerName"), "Ai");
    EXPECT_TRUE(lines.empty());
}

TEST_F(SettingsStore, ATransactionThatThrowsWritesNothing)
{
    auto store = Open();
    store->SetInt("Coins", 100);
    store->SetString("Warrior", "None");
    // The inner transaction has finished when the outer one throws, yet its write must be undone
    // too: the name goes back to "None" and the deleted coins to 100.
    EXPECT_THROW(store->Transaction([&] {
        store->SetInt("Coins", 0);
        store->Transaction([&] { store->SetString("Warrior", "Bought"); });  // joins the outer one
        store->DeleteKey("Coins");
        throw std::runtime_error("payment declined");
    }),
                 std::runtime_error);
    EXPECT_EQ(store->GetInt("Coins"), 100);
    EXPECT_EQ(store->GetString("Warrior"), "None");

    // A transaction that succeeds afterwards shows that the failed one was not left open.
    store->Transaction([&] {
        store->SetInt("Coins", 40);
        store->SetString("Warrior", "Bought");
    });
    // Assigning Open() alone would open the new store before closing the old one.
    store.reset();
    store = Open();
    EXPECT_EQ(store->GetInt("Coins"), 40);
    EXPECT_EQ(store->GetString("Warrior"), "Bought");
}

std::string ReadFile(const std::filesystem::path& file)
{
    // Binary mode, so that line ends and zero bytes are compared exactly as they were written.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The bytes are a std::string with its own length, so they may contain zeros. The text in what
// becomes part of the test's name and may hold only letters, digits and underscores.
struct UnreadableFile {
    const char* what;
    std::string bytes;
};

// Prints the name only, which keeps 4096 raw bytes out of a failure message.
void PrintTo(const UnreadableFile& f, std::ostream* out) { *out << f.what; }

class UnreadableStore : public SettingsStore, public testing::WithParamInterface<UnreadableFile> {};

TEST_P(UnreadableStore, IsSetAsideAndAFreshOneStarted)
{
    folder.Write("settings.db", GetParam().bytes);
    auto store = Open();
    // Fatal, because lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("unreadable"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("settings.db.unreadable-"), std::string::npos) << lines[0];

    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        if (entry.path().filename().string().starts_with("settings.db.unreadable-")) aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), GetParam().bytes);  // kept as it was

    EXPECT_EQ(store->GetInt("Coins"), 0);
    store->SetInt("Coins", 9);
    store.reset();
    EXPECT_EQ(Open()->GetInt("Coins"), 9);
    // Still one line: the second opening found a good database and had nothing to report.
    EXPECT_EQ(lines.size(), 1u);
}

// "GarbageAfterTheHeader" passes its length because the literal contains zeros and would otherwise
// stop after 15 characters: 16 bytes of header text, 4 more bytes and 28 of words make 48.
INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableStore,
    testing::Values(UnreadableFile{"Text", std::string("this is not a database\n")},
                    UnreadableFile{"GarbageAfterTheHeader",
                                   std::string("SQLite format 3\0\x10\0\x01\x01garbage after a valid header", 48)},
                    UnreadableFile{"AllOnes", std::string(4096, '\xff')}),
    [](const testing::TestParamInfo<UnreadableFile>& tested) { return std::string(tested.param.what); });

TEST_F(SettingsStore, WithNowhereToKeepThemTheGamePlaysOnWithSettingsForThisRun)
{
    // A plain file in the place of a folder blocks the path even for root, which permissions would
    // not.
    folder.Write("blocked", "a file where the data folder should be");
    engine::Settings store(folder.Path() / "blocked" / "settings.db", log);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("will not be kept"), std::string::npos) << lines[0];
    store.SetString("CurrentSkin", "NormalSamurai");
    EXPECT_EQ(store.GetString("CurrentSkin"), "NormalSamurai");
}

}  // namespace
}  // namespace rgtest
