// kept_screens_test.cpp: a run that keeps its screens (the offline runs: the verifier, the balance)
// reads each screen's files once and builds it again from that reading, logging what the reading
// logged each time; a screen that could not be read is read again next time. An end screen it names
// ends its run without being read or built, and its settings live in memory, not in a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/headless/headless_host.h"
#include "engine/screen.h"
#include "probe.h"
#include "runtime/game_runtime.h"
#include "support/temp_folder.h"

namespace rgtest {
namespace {

class KeptScreens : public testing::Test {
protected:
    KeptScreens()
    {
        std::filesystem::copy(ROPEGUARD_TEST_FIXTURES "/engine", assets.Path(),
                              std::filesystem::copy_options::recursive);
    }

    /// A runtime over the copied assets: an offline one keeps its screens, a player's does not.
    std::unique_ptr<game::GameRuntime> Runtime(bool offline, std::vector<std::string> endScreens = {})
    {
        game::RunOptions options = game::OfflineRunOptions(assets.Path(), data.Path());
        if (!offline) options.keepScreens = false;
        options.endScreens = std::move(endScreens);
        auto runtime = std::make_unique<game::GameRuntime>(options, host);
        RegisterProbe(runtime->Registry());
        runtime->Engine().GetLog().AddSink([this](std::string_view line) {
            if (line.find(": object ") != std::string_view::npos) lines.emplace_back(line);
        });
        return runtime;
    }

    TempFolder assets{"ropeguard-kept-assets-"};
    TempFolder data{"ropeguard-kept-data-"};
    engine::HeadlessHost host;
    std::vector<std::string> lines;
};

TEST_F(KeptScreens, AKeptScreenIsBuiltAgainWithoutItsFilesAndLogsAsBefore)
{
    auto offline = Runtime(true);
    engine::Engine& engine = offline->Engine();
    ASSERT_TRUE(engine.Boot("BrokenReferences"));
    const std::size_t objects = engine.CurrentScreen()->Objects().size();
    const std::vector<std::string> firstLines = lines;
    ASSERT_EQ(firstLines.size(), 4u);  // the reading's lines about the missing references

    std::filesystem::remove(assets / "screens/BrokenReferences.json");
    lines.clear();
    ASSERT_TRUE(engine.Boot("BrokenReferences"));
    EXPECT_EQ(engine.CurrentScreen()->Objects().size(), objects);
    EXPECT_EQ(lines, firstLines);
    EXPECT_NE(engine.CurrentScreen()->Find("GoodButton"), nullptr);

    // A player's run reads the files at each load.
    EXPECT_FALSE(Runtime(false)->Engine().Boot("BrokenReferences"));
}

TEST_F(KeptScreens, AScreenThatCouldNotBeReadIsReadAgain)
{
    auto offline = Runtime(true);
    engine::Engine& engine = offline->Engine();
    EXPECT_FALSE(engine.Boot("NotJson"));
    std::filesystem::copy_file(assets / "screens/Stage.json", assets / "screens/NotJson.json",
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_TRUE(engine.Boot("NotJson"));
}

TEST_F(KeptScreens, AnEndScreenEndsTheRunWithoutBeingReadOrBuilt)
{
    auto offline = Runtime(true, {"NotJson"});  // a file that fails if it is ever read
    engine::Engine& engine = offline->Engine();
    ASSERT_TRUE(engine.Boot("Stage"));
    engine.LoadScreen("NotJson");
    engine.Frame(1.0 / 60);
    EXPECT_EQ(engine.CurrentScreen(), nullptr);  // the old screen is gone, as after a load
    EXPECT_EQ(engine.EndedAt(), "NotJson");
    const int loads = engine.ScreenLoads();
    engine.Frame(1.0 / 60);  // a frame after the end plays nothing and fails nothing
    EXPECT_EQ(engine.ScreenLoads(), loads);

    ASSERT_TRUE(engine.Boot("Stage"));  // the next run
    EXPECT_EQ(engine.EndedAt(), "");
    engine.LoadScreen("Next");  // any other screen loads as ever
    engine.Frame(1.0 / 60);
    ASSERT_NE(engine.CurrentScreen(), nullptr);
    EXPECT_EQ(engine.CurrentScreen()->Name(), "Next");
}

TEST_F(KeptScreens, AnOfflineRunsSettingsLastItsLifeInMemoryOnly)
{
    {
        auto offline = Runtime(true);
        engine::Settings& settings = offline->Engine().GetSettings();
        settings.SetInt("BestScore", 12);
        EXPECT_TRUE(settings.Transaction([&] { settings.SetString("CurrentLevelNumber", "3"); }));
        EXPECT_EQ(settings.GetInt("BestScore"), 12);
        EXPECT_EQ(settings.GetString("CurrentLevelNumber"), "3");
        EXPECT_TRUE(settings.Keeps());
        EXPECT_FALSE(std::filesystem::exists(data / "settings.db"));
    }
    EXPECT_EQ(Runtime(true)->Engine().GetSettings().GetInt("BestScore"), 0);  // nothing carried over
}

}  // namespace
}  // namespace rgtest
