// log_test.cpp: the kept lines reach stdout and log.txt however the process ends: a normal quit, an
// exit without unwinding, a stop signal, a crash.
#include "engine/log.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/temp_folder.h"

namespace rgtest {
namespace {

// One way for the child process to finish. `end` gets the owning pointer itself, so a case can
// destroy the log, flush it, or leave it alive while the process goes down. `signal` is the signal
// the parent expects to see, with 0 for a plain exit.
struct Ending {
    const char* name;
    void (*end)(std::unique_ptr<engine::Log>& log);
    int signal;  // 0: exits with status 0
};

// gtest uses this to show a failing case by its name rather than as the raw bytes of its pointers.
std::ostream& operator<<(std::ostream& out, const Ending& e) { return out << e.name; }

/// Lines enough to fill the log's buffer several times, and one longer than the buffer.
std::vector<std::string> Lines()
{
    std::vector<std::string> lines;
    for (int i = 0; i < 6000; ++i) {
        if (i == 3000) lines.emplace_back(100000, 'x');
        lines.emplace_back("line " + std::to_string(i) + " of a run that keeps going");
    }
    return lines;
}

// The exact bytes expected of the log: one newline after every line, the last included.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const auto& l : lines) all += l + '\n';
    return all;
}

// Reads in binary so that the bytes compare unchanged. A file that cannot be opened gives an empty
// string, just as an empty file does.
std::string Read(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class LogEndings : public testing::TestWithParam<Ending> {};

TEST_P(LogEndings, KeepEveryLine)
{
    // The child never unwinds this function, so this folder's destructor runs only in the parent,
    // after the files have been compared.
    TempFolder data;
    const auto file = data / "log.txt";
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    if (child == 0) {
        // The pipe takes the place of stdout before the log is built, so nothing the log prints
        // can miss it.
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        // After this the child's only write end is its stdout, which the system closes when the
        // process ends, whatever ended it.
        close(pipeEnds[1]);
        auto log = std::make_unique<engine::Log>(file, true);
        for (const auto& line : Lines()) log->Line(line);
        log->EndFrame();  // a frame's end soon after the last write keeps the lines
        // Written after the frame's end, so no later frame can bring this line out: the ending
        // under test has to do it.
        log->Line("the last line");
        GetParam().end(log);
        // Reached only when `end` returns. _exit runs no destructors or exit handlers, so a log
        // that was merely flushed gets no second chance to write, and the child never goes on into
        // the rest of the test run.
        _exit(0);
    }
    // The parent has to let go of its own write end, or the read below would never see the end of
    // the stream and the loop would hang.
    close(pipeEnds[1]);
    std::string out;
    char buffer[65536];
    // The pipe is drained before waitpid. The output is larger than a pipe usually holds, so a
    // child still writing would block forever if the parent waited for it first.
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (GetParam().signal) {
        // Under the sanitizers a crash is theirs to report, and they end the process their own way.
        EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // For SIGSEGV the test asks only that the child did not exit with status 0; the other
        // signals must be the very one that ended it.
        if (WIFSIGNALED(status) && GetParam().signal != SIGSEGV) {
            EXPECT_EQ(WTERMSIG(status), GetParam().signal);
        }
    } else {
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    const std::string expected = Joined(Lines()) + "the last line\n";
    // Compared inside EXPECT_TRUE so that a failure prints two sizes and not hundreds of kilobytes
    // of text.
    EXPECT_TRUE(out == expected) << "stdout has " << out.size() << " bytes of " << expected.size();
    EXPECT_TRUE(Read(file) == expected) << "log.txt has " << Read(file).size() << " bytes of " << expected.size();
}

INSTANTIATE_TEST_SUITE_P(
    Log, LogEndings,
    testing::Values(Ending{"TheLogGoes", [](std::unique_ptr<engine::Log>& log) { log.reset(); }, 0},
                    Ending{"FlushedAtTheFramesEnd", [](std::unique_ptr<engine::Log>& log) { log->Flush(); }, 0},
                    Ending{"ExitWithoutUnwinding", [](std::unique_ptr<engine::Log>&) { std::exit(0); }, 0},
                    Ending{"Terminated", [](std::unique_ptr<engine::Log>&) { std::raise(SIGTERM); }, SIGTERM},
                    Ending{"Interrupted", [](std::unique_ptr<engine::Log>&) { std::raise(SIGINT); }, SIGINT},
                    Ending{"Aborted", [](std::unique_ptr<engine::Log>&) { std::abort(); }, SIGABRT},
                    Ending{"Crashed", [](std::unique_ptr<engine::Log>&) { std::raise(SIGSEGV); }, SIGSEGV}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(Log, LinesWaitForTheFramesEndAndSinksSeeThemAtOnce)
{
    TempFolder data;
    engine::Log log(data / "log.txt", false);
    std::vector<std::string> seen;
    // The view is copied into a string of the test's own, because the text behind it need not
    // outlive the call.
    log.AddSink([&seen](std::string_view line) { seen.emplace_back(line); });
    log.Line("one");
    EXPECT_EQ(seen, std::vector<std::string>{"one"});
    // This holds whether the file is empty or not there yet, since Read gives "" for both.
    EXPECT_EQ(Read(data / "log.txt"), "");
    log.Flush();
    EXPECT_EQ(Read(data / "log.txt"), "one\n");
}

TEST(Log, ALaunchThatFindsALargeLogKeepsItBesideAFreshOne)
{
    TempFolder data;
    const std::string earlier(4 * 1024 * 1024, 'e');
    {
        // The temporary stream closes at the end of this statement, so all 4 MiB are in the file
        // before the log opens it.
        std::ofstream(data / "log.txt", std::ios::binary) << earlier;
        // The inner block ends the log before the files are read, so the check needs no Flush.
        engine::Log log(data / "log.txt", false);
        log.Line("a new launch");
    }
    EXPECT_EQ(Read(data / "log.txt"), "a new launch\n");
    EXPECT_EQ(Read(data / "log.txt.1"), earlier);
    {
        engine::Log log(data / "log.txt", false);  // a small log goes on where it was
        log.Line("and another");
    }
    EXPECT_EQ(Read(data / "log.txt"), "a new launch\nand another\n");
}

TEST(Log, OneLongRunKeepsItsFilesWithinTheBound)
{
    TempFolder data;
    const std::string line(1000, 'x');
    const std::uintmax_t bound = engine::Log::kMaxFileBytes;
    std::uintmax_t written = 0;
    {
        engine::Log log(data / "log.txt", false);
        for (int frame = 0; written < 3 * bound; ++frame) {  // three files' worth in one run
            log.Line(std::to_string(frame) + ' ' + line);
            written += line.size() + 8;
            log.Flush();
        }
        log.Line("the last line");
    }
    // The room allowed on either side of the bound: 65536 + 1000 + 16 = 66552 bytes.
    const std::uintmax_t slack = 64 * 1024 + line.size() + 16;  // one buffer over the bound at most
    EXPECT_LT(std::filesystem::file_size(data / "log.txt"), bound + slack);
    EXPECT_LT(std::filesystem::file_size(data / "log.txt.1"), bound + slack);
    // The older file must also be nearly full, which shows that the log changes files at the bound
    // and not long before it.
    EXPECT_GT(std::filesystem::file_size(data / "log.txt.1"), bound - slack);
    // Three files' worth was written, yet only one older file may remain beside the current one.
    EXPECT_FALSE(std::filesystem::exists(data / "log.txt.2"));
    const std::string last = Read(data / "log.txt");
    EXPECT_TRUE(last.ends_with("the last line\n"));
}

}  // namespace
}  // namespace rgtest
