// scratch_folder_test.cpp: the verifier's scratch folders: a live one is never swept, one whose run is
// gone is, and names it never makes are left alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "runtime/scratch_folder.h"
#include "support/temp_folder.h"

namespace {

TEST(ScratchFolder, SweepsOnlyTheFoldersWhoseRunIsGone)
{
    rgtest::TempFolder parent;
    std::filesystem::create_directories(parent / "ropeguard-verify-dead01" / "saved_games");  // a killed run's
    std::ofstream(parent / "ropeguard-verify-dead01" / "settings.json") << "{}";
    std::filesystem::create_directories(parent / "ropeguard-verify-bench");  // not a name it makes
    std::filesystem::create_directories(parent / "other-folder");
    std::filesystem::path kept;
    {
        const game::ScratchFolder live(parent.Path(), "ropeguard-verify-");
        kept = live.Path();
        EXPECT_TRUE(std::filesystem::is_directory(kept));
        EXPECT_FALSE(std::filesystem::exists(parent / "ropeguard-verify-dead01"));
        const game::ScratchFolder second(parent.Path(), "ropeguard-verify-");  // sweeps, and spares the live one
        EXPECT_TRUE(std::filesystem::is_directory(kept));
        EXPECT_NE(second.Path(), kept);
        EXPECT_EQ(game::SweepAbandonedScratch(parent.Path(), "ropeguard-verify-"), 0u);
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
    EXPECT_TRUE(std::filesystem::exists(parent / "ropeguard-verify-bench"));
    EXPECT_TRUE(std::filesystem::exists(parent / "other-folder"));
}

}  // namespace
