// shipped_screens_test.cpp: every screen the game ships loads with the game's behaviours, and the loader
// finds no button target, button operation or clip event operation missing on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/screen_harness.h"

namespace rgtest {
namespace {

/// The screens under assets/screens/ (the parts they include live in its subfolders).
std::vector<std::string> ShippedScreens()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(ROPEGUARD_ASSETS_DIR "/screens"))
        if (entry.is_regular_file() && entry.path().extension() == ".json") names.push_back(entry.path().stem());
    std::sort(names.begin(), names.end());
    return names;
}

class ShippedScreen : public testing::TestWithParam<std::string> {};

TEST_P(ShippedScreen, LoadsWithEveryReferenceWhole)
{
    ScreenHarness harness;
    ASSERT_TRUE(harness.Boot(GetParam()));
    EXPECT_EQ(harness.LogLinesWith("Screen " + GetParam() + ": object "), std::vector<std::string>{});
}

TEST(ShippedScreens, AreFound) { EXPECT_GE(ShippedScreens().size(), 5u); }

INSTANTIATE_TEST_SUITE_P(Assets, ShippedScreen, testing::ValuesIn(ShippedScreens()),
                         [](const testing::TestParamInfo<std::string>& tested) { return tested.param; });

}  // namespace
}  // namespace rgtest
