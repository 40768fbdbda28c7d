// analytics_test.cpp: the local analytics file: one JSON line per event, parameters in order, and a
// file that cannot be written costs the events and one log line, never the caller.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/json_limits.h"
#include "engine/log.h"
#include "platform/analytics.h"
#include "support/temp_folder.h"

namespace {

// Runs LocalAnalytics on real files in a temporary folder and checks what reaches the disk. Each
// test logs events, has the writer finish them through Flush or by ending its scope, then reads
// the file back as a list of lines. A file that cannot be opened reads as an empty list, so a
// missing file shows up as a wrong count.
std::vector<std::string> Lines(const std::filesystem::path& file)
{
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(LocalAnalytics, ALaunchThatFindsALargeFileKeepsItBesideAFreshOne)
{
    rgtest::TempFolder folder;
    const std::string earlier(4 * 1024 * 1024, '\n');
    // The temporary stream closes at the end of this statement, so all 4,194,304 bytes are on disk
    // before the launch looks at the file. Binary mode keeps each newline one byte, which the size
    // check below relies on.
    std::ofstream(folder / "analytics.jsonl", std::ios::binary) << earlier;
    {
        platform::LocalAnalytics analytics(folder / "analytics.jsonl");
        analytics.LogEvent("gameStarted", {});
    }
    // Appending to the earlier file would give 4,194,305 lines; one line means the event went to a
    // fresh file.
    EXPECT_EQ(Lines(folder / "analytics.jsonl").size(), 1u);
    EXPECT_EQ(std::filesystem::file_size(folder / "analytics.jsonl.1"), earlier.size());
}

TEST(LocalAnalytics, AppendsOneLinePerEventWithItsParametersInOrder)
{
    rgtest::TempFolder folder;
    {
        platform::LocalAnalytics analytics(folder / "analytics.jsonl");
        analytics.LogEvent("levelStarted", {{"username", "Tester"}, {"levelNumber", "3"}});
        analytics.LogEvent("levelStarted", {{"username", "Zoë \"Z\""}, {"levelNumber", "12"}});
        analytics.Flush();
        ASSERT_EQ(Lines(analytics.File()).size(), 2u);
        // Given as b before a, so a writer that sorted its keys would fail the last check.
        analytics.LogEvent("other", {{"b", "1"}, {"a", "2"}});
    }  // the last event is written before the writer ends
    const auto lines = Lines(folder / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    // The prefix stops at the first digits of the year, since the rest of the time differs on each
    // run.
    EXPECT_TRUE(lines[0].starts_with(
        R"({"event":"levelStarted","parameters":{"username":"Tester","levelNumber":"3"},"time":"20)"))
        << lines[0];
    const auto second = engine::ParseOrDiscarded(lines[1]);
    ASSERT_TRUE(second.is_object()) << lines[1];
    EXPECT_EQ(second["parameters"]["username"], "Zoë \"Z\"");
    EXPECT_TRUE(lines[2].starts_with(R"({"event":"other","parameters":{"b":"1","a":"2"})")) << lines[2];
}

TEST(LocalAnalytics, AFileThatCannotBeWrittenDropsTheEventsAndSaysSoOnce)
{
    rgtest::TempFolder folder;
    std::filesystem::create_directory(folder / "analytics.jsonl");  // a folder where the file should be
    engine::Log log{{}, false};
    std::vector<std::string> lines;
    log.AddSink([&lines](std::string_view line) { lines.emplace_back(line); });
    platform::LocalAnalytics analytics(folder / "analytics.jsonl");
    analytics.SetLog(&log);
    for (int i = 0; i < 3; ++i) {
        analytics.LogEvent("levelStarted", {{"username", "Tester"}, {"levelNumber", "1"}});
        analytics.Flush();
        analytics.Pump();
    }
    EXPECT_EQ(analytics.Dropped(), 3u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Analytics: cannot write"), std::string::npos) << lines[0];

    // The same object must recover. The count of one below also shows that the three dropped
    // events are not written late.
    std::filesystem::remove(folder / "analytics.jsonl");
    analytics.LogEvent("levelStarted", {{"username", "Tester"}, {"levelNumber", "2"}});
    analytics.Flush();
    EXPECT_EQ(Lines(folder / "analytics.jsonl").size(), 1u) << "writes again once it can";
}

}  // namespace
