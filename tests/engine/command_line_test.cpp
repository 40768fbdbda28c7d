// command_line_test.cpp: the built `ropeguard` as a shell runs it: headless exits, the settings tool
// across separate processes, and the same seed and script giving the same log.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "support/temp_folder.h"

namespace rgtest {
namespace {

// The -1 stays when the program could not be started for want of a pipe. It matches no exit code
// the tests expect.
struct Outcome {
    int exit = -1;
    std::string out;
};

/// Runs ropeguard with `args` (no shell in between), capturing the stream `captured` (stdout or
/// stderr) and dropping the other; `debug`, when given, is the dynamic loader's LD_DEBUG for it.
Outcome Run(const std::vector<std::string>& args, int captured, const char* debug = nullptr)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], captured);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        std::freopen("/dev/null", "w", captured == STDOUT_FILENO ? stderr : stdout);
        if (debug) setenv("LD_DEBUG", debug, 1);
        std::vector<char*> argv{const_cast<char*>(ROPEGUARD_EXE)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(ROPEGUARD_EXE, argv.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    Outcome outcome;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        outcome.out.append(buffer, static_cast<std::size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    outcome.exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return outcome;
}

/// Runs ropeguard with `args`, its stdout captured and its stderr dropped.
Outcome Ropeguard(const std::vector<std::string>& args) { return Run(args, STDOUT_FILENO); }

/// The libraries the dynamic loader loaded for ropeguard `args` (its LD_DEBUG=files report).
std::string LoadedLibraries(const std::vector<std::string>& args) { return Run(args, STDERR_FILENO, "files").out; }

class CommandLine : public testing::Test {
protected:
    Outcome Headless(std::vector<std::string> args)
    {
        // Goes in front of the test's own arguments. Calls within one test share the folder, so
        // one process can read what another wrote.
        args.insert(args.begin(), {"--headless", "--data-dir", data.Path().string()});
        return Ropeguard(args);
    }
    Outcome Settings(std::vector<std::string> args)
    {
        args.insert(args.begin(), {"settings", "--data-dir", data.Path().string()});
        return Ropeguard(args);
    }

    // Made anew for each test, as the fixture is, so no settings carry over between tests.
    TempFolder data;
};

struct ExitCase {
    std::vector<std::string> args;
    int exit;
};

// Makes a failing case show its arguments in the test output.
void PrintTo(const ExitCase& c, std::ostream* out)
{
    for (const auto& a : c.args) *out << a << ' ';
}

class HeadlessExits : public CommandLine, public testing::WithParamInterface<ExitCase> {};

TEST_P(HeadlessExits, TellHowTheRunEnded) { EXPECT_EQ(Headless(GetParam().args).exit, GetParam().exit); }

INSTANTIATE_TEST_SUITE_P(
    Options, HeadlessExits,
    testing::Values(ExitCase{{"--seconds", "1"}, 0},
                    ExitCase{{"--seconds", "0.5", "--until-screen", "NoSuchScreen"}, 3},
                    ExitCase{{"--screen", "MainMenu", "--until-screen", "MainMenu"}, 0},  // reached at once
                    ExitCase{{"--screen", "NoSuchScreen", "--seconds", "1"}, 1},          // nothing to run
                    ExitCase{{"--seconds", "soon"}, 2}, ExitCase{{"--seconds", "1", "--frobnicate"}, 2},
                    ExitCase{{"--seconds", "1", "--script", "/nonexistent/script.txt"}, 2},
                    ExitCase{{"--seconds", "1", "--speed", "4"}, 2},    // a window's option
                    ExitCase{{"--seconds", "1", "--speed", "0.5"}, 2},  // and never a slower one
                    ExitCase{{"--seconds", "1", "--screen", "SampleScene", "--human", "300", "--keys"}, 0},
                    ExitCase{{"--seconds", "1", "--human", "300", "--bot", "300"}, 2},  // two players
                    ExitCase{{"--seconds", "1", "--keys"}, 2},                          // nobody to press them
                    ExitCase{{"--seconds", "1", "--human", "soon"}, 2}));

// A headless run and the settings tool start without the window's libraries; a window's run is
// handed to the program that has them.
TEST_F(CommandLine, OnlyAWindowLoadsTheWindowsLibraries)
{
    const std::string data = this->data.Path().string();
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--headless", "--data-dir", data, "--seconds", "0"},
          std::vector<std::string>{"settings", "--data-dir", data, "list"}}) {
        const std::string report = LoadedLibraries(args);
        EXPECT_NE(report.find("libc.so"), std::string::npos) << report;  // the report is there
        EXPECT_EQ(report.find("libSDL2"), std::string::npos) << args[0] << ":\n" << report;
    }
    const std::string window = LoadedLibraries({"--data-dir", data, "--seconds", "0", "--speed", "nonsense"});
    EXPECT_EQ(window.find("libSDL2"), std::string::npos) << "a bad command line is refused before any window";
}

TEST_F(CommandLine, AMissingScreenIsNamedInTheLog)
{
    const Outcome run = Headless({"--screen", "NoSuchScreen", "--seconds", "1"});
    EXPECT_NE(run.out.find("Screen not available: NoSuchScreen"), std::string::npos) << run.out;
}

TEST_F(CommandLine, TheSettingsToolRoundTripsAcrossProcesses)
{
    ASSERT_EQ(Settings({"set-int", "Coins", "-42"}).exit, 0);
    ASSERT_EQ(Settings({"set-string", "PlayerName", "Kenji \"Rope\" a,b"}).exit, 0);
    ASSERT_EQ(Settings({"set-string", "Empty", ""}).exit, 0);
    ASSERT_EQ(Settings({"set-int", "Stars", "3"}).exit, 0);
    ASSERT_EQ(Settings({"delete", "Stars"}).exit, 0);

    // The list is in order of the keys, not of writing: Empty was set after PlayerName. Strings
    // are quoted and their inner quotes escaped here, while `get` prints the bare value.
    EXPECT_EQ(Settings({"list"}).out, "Coins=-42\nEmpty=\"\"\nPlayerName=\"Kenji \\\"Rope\\\" a,b\"\n");
    EXPECT_EQ(Settings({"get", "Coins"}).out, "-42\n");
    EXPECT_EQ(Settings({"get", "PlayerName"}).out, "Kenji \"Rope\" a,b\n");
    // A key that isn't there gives 1, which sets it apart from the 2 of a malformed call.
    EXPECT_EQ(Settings({"get", "Stars"}).exit, 1);
    EXPECT_EQ(Settings({"set-int", "Coins", "4000000000"}).exit, 2);  // not a 32-bit integer
    EXPECT_EQ(Settings({"set-int", "Coins", "12x"}).exit, 2);
    // The two refused writes left the old value in place.
    EXPECT_EQ(Settings({"get", "Coins"}).out, "-42\n");
    EXPECT_EQ(Settings({"frobnicate"}).exit, 2);
    EXPECT_EQ(Ropeguard({"settings"}).exit, 2);
}

TEST_F(CommandLine, SettingsWrittenByAProcessKilledAtOnceAreKept)
{
    // The tool's own write, then kill -9 on a headless run holding the same store open.
    ASSERT_EQ(Settings({"set-int", "Coins", "7"}).exit, 0);
    const pid_t child = fork();
    if (child == 0) {
        std::freopen("/dev/null", "w", stdout);
        // Long enough to outlast the wait below however cheap a frame at the menu gets (100,000 s took 0.3 s).
        execl(ROPEGUARD_EXE, ROPEGUARD_EXE, "--headless", "--data-dir", data.Path().c_str(), "--seconds", "1000000000",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    usleep(300 * 1000);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the run ended by itself: " << status;
    EXPECT_EQ(Settings({"get", "Coins"}).out, "7\n");
    for (const auto& entry : std::filesystem::directory_iterator(data.Path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with("settings.db.unreadable")) << entry.path();
}

// Reads the bytes as they are. A file that can't be opened gives the hash of an empty text.
std::size_t FileHash(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return std::hash<std::string>{}(text.str());
}

TEST(CommandLineRuns, TheSameSeedAndScriptGiveTheSameLogTwice)
{
    TempFolder scripts;
    scripts.Write("taps.txt", "0.5 tap 0 0\n1 tap -600 -300\n1.5 key Escape\n2 tap 600 300\n");
    auto run = [&](const std::string& seed) {
        // Each run has a new folder, so nothing stored by the first can change the second.
        TempFolder data;
        const Outcome outcome = Ropeguard({"--headless", "--data-dir", data.Path().string(), "--seed", seed, "--script",
                                           (scripts / "taps.txt").string(), "--seconds", "4", "--bot", "250"});
        EXPECT_EQ(outcome.exit, 0);
        return std::pair(std::hash<std::string>{}(outcome.out), FileHash(data / "log.txt"));
    };
    const auto first = run("11");
    // Without this, two runs that both left no log would pass as equal.
    EXPECT_NE(first.second, std::hash<std::string>{}(""));
    EXPECT_EQ(run("11"), first);
}

// The simulated person's draws come from the seed: the same seed, the same taps.
TEST(CommandLineRuns, TheSamePersonPlaysTheSameRunTwice)
{
    auto taps = [](const std::string& seed) {
        TempFolder data;
        const Outcome outcome = Ropeguard({"--headless", "--data-dir", data.Path().string(), "--seed", seed, "--screen",
                                           "SampleScene", "--seconds", "30", "--human", "300"});
        EXPECT_EQ(outcome.exit, 0);
        std::string replay;
        for (const auto& entry : std::filesystem::directory_iterator(data / "replays")) {
            std::ifstream in(entry.path());
            replay.assign(std::istreambuf_iterator<char>(in), {});
        }
        const auto from = replay.find("\"input\":"), to = replay.find(",\"realTime\"");
        EXPECT_NE(from, std::string::npos);
        return from == std::string::npos || to == std::string::npos ? std::string() : replay.substr(from, to - from);
    };
    const std::string first = taps("5");
    EXPECT_GT(first.size(), 100u) << "the person tapped";
    EXPECT_EQ(taps("5"), first);
    EXPECT_NE(taps("6"), first);
}

}  // namespace
}  // namespace rgtest
