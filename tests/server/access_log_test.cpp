// access_log_test.cpp: the access log as a file: reopened by name when asked, as a log rotation
// expects after it renamed the file, and kept under its bound by moving it aside where none runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "line_writer.h"
#include "log_file.h"
#include "support/temp_folder.h"

namespace {

std::string Contents(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(AccessLogFile, WritesIntoANewFileUnderTheOldNameOnceReopened)
{
    rgtest::TempFolder folder;
    const auto log = folder / "access.log";
    scored::LogFile file(log, 0);
    {
        scored::LineWriter writer(file);  // each writer's close writes its lines out
        writer.Write("before the rotation");
    }
    std::filesystem::rename(log, folder / "access.log.1");  // what a log rotation does first
    {
        scored::LineWriter writer(file);
        writer.Write("after the rename, before the reopen");
    }
    EXPECT_FALSE(std::filesystem::exists(log));
    file.RequestReopen();  // then SIGHUP
    {
        scored::LineWriter writer(file);
        writer.Write("after the reopen");
    }
    EXPECT_EQ(Contents(folder / "access.log.1"), "before the rotation\nafter the rename, before the reopen\n");
    EXPECT_EQ(Contents(log), "after the reopen\n");
}

TEST(AccessLogFile, MovesToDotOneAtItsBoundSoTheDiskHoldsAtMostTwice)
{
    rgtest::TempFolder folder;
    const auto log = folder / "access.log";
    const std::string line(99, 'x');  // 101 bytes with its number and newline: 9 fit under the bound
    {
        scored::LogFile file(log, 1000);
        for (int i = 0; i < 25; ++i) {
            scored::LineWriter writer(file);  // closed each time: one batch, one check of the bound
            writer.Write(line + std::to_string(i % 10));
        }
    }
    const auto size = std::filesystem::file_size(log);
    const auto older = std::filesystem::file_size(folder / "access.log.1");
    EXPECT_EQ(older, 9u * 101);  // lines 10 to 18; the first nine went with the second move
    EXPECT_EQ(size, 7u * 101);   // lines 19 to 25
    EXPECT_NE(Contents(log).find(line + "4\n"), std::string::npos);  // the last line is kept
    EXPECT_FALSE(std::filesystem::exists(folder / "access.log.2"));
    EXPECT_THROW(scored::LogFile(folder / "no-such-folder" / "access.log", 0), std::runtime_error);
}

}  // namespace
