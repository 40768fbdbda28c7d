// window_size_test.cpp: the window's size kept in window.json between runs, and what a bad file gives.
#include <gtest/gtest.h>

#include "engine/data_folder.h"
#include "engine/log.h"
#include "engine/sdl/window.h"
#include "sdl/sdl_test_support.h"

namespace {

using engine::sdl::WindowSize;

// The first read finds a folder with nothing written to it, so it must give the default. The
// second read can only get 900 by 700 from what the write in between kept in that same folder.
TEST(WindowSize, FirstStartIs1280By720AndAKeptSizeComesBack)
{
    rgsdl::TempDir dir;
    engine::DataFolder data(dir.Path());
    engine::Log log({}, false);
    EXPECT_EQ(engine::sdl::ReadWindowSize(data, log), (WindowSize{1280, 720}));
    ASSERT_TRUE(engine::sdl::WriteWindowSize(data, {900, 700}));
    EXPECT_EQ(engine::sdl::ReadWindowSize(data, log), (WindowSize{900, 700}));
}

class BadWindowFile : public testing::TestWithParam<const char*> {};

TEST_P(BadWindowFile, GivesTheFirstStartSizeAndOneLogLine)
{
    rgsdl::TempDir dir;
    dir.Write(engine::sdl::kWindowFile, GetParam());
    engine::DataFolder data(dir.Path());
    engine::Log log({}, false);
    int lines = 0;
    // Added before the read, so a line logged during it is counted whatever its text.
    log.AddSink([&lines](std::string_view) { ++lines; });
    EXPECT_EQ(engine::sdl::ReadWindowSize(data, log), (WindowSize{1280, 720}));
    EXPECT_EQ(lines, 1);
}

// In order: text that is no JSON, JSON that is no object, a width of the wrong type, zero, a width
// far too large, and a missing height.
INSTANTIATE_TEST_SUITE_P(Files, BadWindowFile,
                         testing::Values("not json", "[1280, 720]", R"({"width": "wide", "height": 720})",
                                         R"({"width": 0, "height": 720})", R"({"width": 1000000, "height": 720})",
                                         R"({"width": 1280})"));

}  // namespace
