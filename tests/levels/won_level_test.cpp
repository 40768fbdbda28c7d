// won_level_test.cpp: a won level's result on the real screens: on disk before the level end shows it
// (a process killed right then keeps it), the level select right after it shows it, a quit right
// after it still keeps it, and a damaged progress file is still set aside with its line. A run that
// keeps its progress in memory shows its wins the same way and leaves the file alone.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/components.h"
#include "engine/engine.h"
#include "engine/headless/headless_host.h"
#include "engine/object.h"
#include "engine/settings.h"
#include "levels/game_level_script.h"
#include "menus/game_harness.h"
#include "runtime/game_runtime.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using rgtest::GameHarness;

// Plays level 1 to a win on the real screens and compares the text of playerLevels.json with what
// the level select shows. In the parameterised test a damaged file may be laid down first, the
// fixture plays to the level end, and the game is then either pressed on or relaunched. The other
// two tests build the runtime themselves, one in a forked child that dies at the level end and one
// with progress kept in memory. All of them write the level number to the settings before the
// level screen boots.
std::string ReadFile(const fs::path& path)
{
    // Binary mode keeps the bytes as stored, since callers compare whole contents. A file that
    // cannot be opened gives an empty string.
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

struct WinCase {
    const char* name;
    const char* before;      // the progress file before the win; nullptr: none
    bool quitAtTheLevelEnd;  // the game ends as soon as the level end shows, and is launched again
};
void PrintTo(const WinCase& c, std::ostream* out) { *out << c.name; }

class AWonLevel : public testing::TestWithParam<WinCase> {
protected:
    fs::path Data() { return game.Screens().DataFolder(); }
    std::vector<fs::path> SetAside()
    {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(Data()))
            if (entry.path().filename().string().starts_with("playerLevels.json.bad-")) found.push_back(entry.path());
        return found;
    }
    /// Level 1 won with three stars: its target reached at once, before any ninja leaps.
    void WinLevelOne()
    {
        game.Settings().SetString("CurrentLevelNumber", "1");
        ASSERT_TRUE(game.Screens().Boot("LevelScene"));
        game.Screens().Step(1);
        auto* level = game.Screens().Find("Scene")->Get<game::GameLevelScript>();
        ASSERT_TRUE(level && level->currentLevelDetails);
        // One point below the target, so the next point crosses it through the script's own
        // scoring: a target of 20 gives 19, then 20.
        level->Score = level->currentLevelDetails->levelScore - 1;
        level->IncreaseScore(1, false);
        // Waits for the win to reach the level end, for at most 300 frames or five seconds of
        // play; the limit turns a win that never ends into a failed assertion instead of a hang.
        for (int frame = 0; frame < 5 * 60 && game.ScreenName() == "LevelScene"; ++frame) game.Screens().Step(1);
        ASSERT_EQ(game.ScreenName(), "LevelEndScene");
    }
    bool ImageOn(const std::string& name) { return game.Screens().Get<engine::Image>(name)->enabled; }

    GameHarness game{rgtest::SignedOut()};
};

TEST_P(AWonLevel, ShowsOnTheLevelSelectAndStaysInTheFile)
{
    const WinCase& c = GetParam();
    // The temporary stream closes at the end of this statement, so the damaged text is in the file
    // before the level boots.
    if (c.before) std::ofstream(Data() / "playerLevels.json", std::ios::binary) << c.before;
    WinLevelOne();
    if (c.quitAtTheLevelEnd) {
        game.Screens().Relaunch();
        ASSERT_TRUE(game.Screens().Boot("LevelSelectScene"));
    } else {
        ASSERT_TRUE(game.Press("LevelsMenu"));
        ASSERT_EQ(game.ScreenName(), "LevelSelectScene");
    }

    for (const char* side : {"left", "middle", "right"})
        EXPECT_TRUE(ImageOn(std::string("level1") + side + "GoldenStar")) << side;
    EXPECT_TRUE(game.Screens().Get<engine::Button>("level2Banner")->enabled);
    EXPECT_FALSE(game.Screens().Get<engine::Button>("level3Banner")->enabled);
    // The damaged cases expect this text too: nothing of the old content is merged in.
    EXPECT_EQ(ReadFile(Data() / "playerLevels.json"), R"({"Levels":[{"levelNumber":1,"levelStars":3}]})");

    const auto lines = game.Screens().LogLinesWith("Progress file playerLevels.json does not parse: kept as ");
    if (c.before) {
        ASSERT_EQ(SetAside().size(), 1u) << "set aside once, by the win, not again by the level select";
        EXPECT_EQ(ReadFile(SetAside().front()), c.before) << "the damaged file is kept whole";
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(SetAside().front().filename().string()), std::string::npos) << lines[0];
    } else {
        EXPECT_TRUE(SetAside().empty());
        // The message is built only when the check fails, so front() is never called on an empty
        // list.
        EXPECT_TRUE(lines.empty()) << lines.front();
    }
    EXPECT_TRUE(game.Screens().LogLinesWith("not recorded").empty());
}

// Crosses a missing or damaged file with going on or quitting. One damaged text breaks off inside
// a key, the other is no JSON at all. GoogleTest accepts only letters, digits and underscores in
// the names, which must also differ.
INSTANTIATE_TEST_SUITE_P(Progress, AWonLevel,
                         testing::Values(WinCase{"StraightToTheLevelSelect", nullptr, false},
                                         WinCase{"QuitAtTheLevelEndThenLaunchedAgain", nullptr, true},
                                         WinCase{"OverADamagedFile", R"({"Levels":[{"levelNumber":1,"levelSt)", false},
                                         WinCase{"OverADamagedFileThenAQuit", "not json", true}),
                         [](const testing::TestParamInfo<WinCase>& tested) { return std::string(tested.param.name); });

TEST(AWonLevel, IsOnDiskWhenTheLevelEndShowsIt)
{
    // Made before the fork so that both processes use the same path; the child never runs its
    // destructor, so the folder outlives it.
    rgtest::TempFolder data;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The game on the data folder, killed as soon as the level end is the screen shown.
        engine::HeadlessHost host;
        game::GameRuntime runtime(game::OfflineRunOptions(ROPEGUARD_ASSETS_DIR, data.Path()), host);
        engine::Engine& engine = runtime.Engine();
        engine.GetSettings().SetString("CurrentLevelNumber", "1");
        // _exit skips the exit handlers and buffered output the child copied from the test
        // process.
        if (!engine.Boot("LevelScene")) _exit(2);
        engine.Frame(1.0 / 60);
        auto* level = engine.CurrentScreen()->Find("Scene")->Get<game::GameLevelScript>();
        if (!level || !level->currentLevelDetails) _exit(3);
        level->Score = level->currentLevelDetails->levelScore - 1;
        level->IncreaseScore(1, false);
        for (int frame = 0; frame < 5 * 60; ++frame) {
            engine.Frame(1.0 / 60);
            // SIGKILL cannot be caught: no destructor or flush runs after it, so the parent finds
            // only what was written by then.
            if (engine.CurrentScreen()->Name() == "LevelEndScene") raise(SIGKILL);
        }
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Any other end fails, and the status tells where: 2 the boot failed, 3 the level had no
    // details, 4 the level end never came.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(ReadFile(data / "playerLevels.json"), R"({"Levels":[{"levelNumber":1,"levelStars":3}]})");
}

TEST(AWonLevel, KeptInMemoryOpensTheNextLevelAndLeavesTheFileAlone)
{
    rgtest::TempFolder data;
    // Level 2's stored win would open level 3 if the file were read, and level 1's single star
    // would become three if it were written.
    const std::string before = R"({"Levels":[{"levelNumber":1,"levelStars":1},{"levelNumber":2,"levelStars":2}]})";
    std::ofstream(data / "playerLevels.json", std::ios::binary) << before;
    game::RunOptions options = game::OfflineRunOptions(ROPEGUARD_ASSETS_DIR, data.Path());
    options.progressInMemory = true;
    engine::HeadlessHost host;
    game::GameRuntime runtime(options, host);
    engine::Engine& engine = runtime.Engine();
    engine.GetSettings().SetString("CurrentLevelNumber", "1");
    ASSERT_TRUE(engine.Boot("LevelScene"));
    engine.Frame(1.0 / 60);
    auto* level = engine.CurrentScreen()->Find("Scene")->Get<game::GameLevelScript>();
    ASSERT_TRUE(level && level->currentLevelDetails);
    level->Score = level->currentLevelDetails->levelScore - 1;
    level->IncreaseScore(1, false);
    for (int frame = 0; frame < 5 * 60 && engine.CurrentScreen()->Name() != "LevelEndScene"; ++frame)
        engine.Frame(1.0 / 60);
    ASSERT_EQ(engine.CurrentScreen()->Name(), "LevelEndScene");

    // Booted in the same engine, as the win lives only in this run.
    ASSERT_TRUE(engine.Boot("LevelSelectScene"));
    engine.Frame(1.0 / 60);
    const auto banner = [&engine](int number) {
        return engine.CurrentScreen()->Find("level" + std::to_string(number) + "Banner")->Get<engine::Button>();
    };
    ASSERT_TRUE(banner(2) && banner(3));
    EXPECT_TRUE(banner(2)->enabled) << "the win kept in memory opens the next level";
    EXPECT_FALSE(banner(3)->enabled) << "the file's wins are not this run's";
    EXPECT_EQ(ReadFile(data / "playerLevels.json"), before) << "the file is neither read nor written";
}

}  // namespace
