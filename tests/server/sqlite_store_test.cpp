// sqlite_store_test.cpp: the SQLite store on a volume of 2 MB keeps raising: its WAL is checkpointed
// and started over in the background instead of growing to several megabytes first.
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "sqlite_score_store.h"
#include "support/temp_folder.h"

namespace {

/// A tmpfs of `bytes` mounted on a temporary folder (root only), unmounted with this object.
class SmallVolume {
public:
    explicit SmallVolume(std::size_t bytes)
    {
        const std::string size = "size=" + std::to_string(bytes);
        mounted = geteuid() == 0 && mount("tmpfs", folder.Path().c_str(), "tmpfs", 0, size.c_str()) == 0;
    }
    ~SmallVolume()
    {
        if (mounted) umount2(folder.Path().c_str(), MNT_DETACH);
    }
    SmallVolume(const SmallVolume&) = delete;
    SmallVolume& operator=(const SmallVolume&) = delete;
    bool Mounted() const { return mounted; }
    std::filesystem::path operator/(const std::string& name) const { return folder / name; }

private:
    rgtest::TempFolder folder{"ropeguard-small-volume-"};
    bool mounted = false;
};

std::uintmax_t SizeOr0(const std::filesystem::path& file)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    return error ? 0 : size;
}

TEST(SqliteStore, KeepsRaisingOnATwoMegabyteVolume)
{
    SmallVolume volume(2 * 1024 * 1024);
    if (!volume.Mounted()) GTEST_SKIP() << "mounting a 2 MB tmpfs needs root";
    const auto file = volume / "best.db";
    std::uintmax_t largestWal = 0;
    {
        scored::SqliteScoreStore store(file);
        // Three rounds of raises, each as fast as one thread can make them, then a pause as between
        // players: before, every raise after the 557th failed (the WAL grew to 4 MB before its first
        // checkpoint).
        std::int64_t value = 0;
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < 1000; ++i) {
                ++value;
                ASSERT_EQ(store.Raise(value), value) << "raise " << value;
            }
            largestWal = std::max(largestWal, SizeOr0(volume / "best.db-wal"));
            std::this_thread::sleep_for(std::chrono::milliseconds(60));  // the checkpointer catches up
        }
        // Raises at a player's pace: the WAL starts over behind them and is cut back to its kept size.
        for (int i = 0; i < 50; ++i) {
            ++value;
            ASSERT_EQ(store.Raise(value), value);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_LE(SizeOr0(volume / "best.db-wal"), static_cast<std::uintmax_t>(scored::kWalKeptBytes));
        EXPECT_GT(store.Checkpoints(), 0);
    }
    EXPECT_LT(largestWal, 2u * 1024 * 1024);
    EXPECT_FALSE(std::filesystem::exists(volume / "best.db-wal"));  // folded into the file at the close
    scored::SqliteScoreStore reopened(file);
    EXPECT_EQ(reopened.Read(), 3050);
}

TEST(SqliteStore, ASecondStoreOnTheSameFileIsRefused)
{
    rgtest::TempFolder folder;
    scored::SqliteScoreStore first(folder / "best.db");
    first.Raise(7);
    EXPECT_THROW(scored::SqliteScoreStore(folder / "best.db"), scored::StoreError);
    EXPECT_EQ(first.Raise(8), 8);  // the refused one took nothing from the first
}

}  // namespace
