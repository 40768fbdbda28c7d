// scored_process_test.cpp: the ropeguard-scored executable: its options, its stop on SIGTERM and
// SIGINT, and its value kept across a restart.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "options.h"
#include "server/raw_http.h"
#include "server/running_service.h"

// Runs the server executable as a child process and judges it from outside, by its exit status,
// its stderr, its HTTP answers on loopback and the files it writes. A test that talks to the
// server picks a port with FreePort, spawns a ScoredProcess on it and waits in Answers before
// sending anything else, because the spawn returns before the child listens. Signal then asks the
// child to act, WaitForExit collects its status, and Read fetches what it wrote. The option tests
// need no such port: one expects the child to exit by itself, the other calls the parser
// in-process.
extern char** environ;

namespace {

// Lets the kernel choose: a socket bound to port 0 gets an unused port, getsockname reads the
// number back, and closing the socket leaves the port for the child to bind. The number has to be
// known before the child starts, since it goes on its command line and the test connects to it.
int FreePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("no socket for a free port");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is still 0 here, from the value initialisation of address; getsockname then
    // overwrites the structure with the port really given. It is not called when bind fails.
    const bool found = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    // Closed before the result is checked, so the throwing path releases the descriptor too.
    close(fd);
    if (!found) throw std::runtime_error("no free loopback port");
    return ntohs(address.sin_port);
}

/// The executable running with `args`, its stderr in a file; killed if the test leaves it running.
class ScoredProcess {
public:
    ScoredProcess(const std::vector<std::string>& args, const std::filesystem::path& errors)
    {
        std::vector<std::string> all{ROPEGUARD_SCORED};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // The pointers go into the strings of `all`, so that vector must stay unchanged and alive
        // until the spawn has returned.
        for (auto& arg : all) argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        // O_TRUNC matters where several processes in turn get the same file: each starts it empty,
        // so a test reads only the output of the latest one.
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Passing environ gives the child the environment of the test itself.
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    // Also runs when a failed ASSERT leaves the test early, so that the child does not keep its
    // port and database. The waitpid after the kill reaps it.
    ~ScoredProcess()
    {
        // kill with -1 would address every process the test may signal, and the pid of a reaped
        // child can be given to another process, so neither is signalled.
        if (pid > 0 && !exited) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    ScoredProcess(const ScoredProcess&) = delete;
    ScoredProcess& operator=(const ScoredProcess&) = delete;

    /// The exit status, or -1 when it has not exited within `limit`.
    int WaitForExit(std::chrono::milliseconds limit)
    {
        // Polls every 10 ms, because waitpid itself has no time limit: with WNOHANG it returns 0
        // while the child runs and the pid once it has ended.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                // The child is reaped now, so the destructor must leave its pid alone.
                exited = true;
                // A death by signal gives 128 plus its number, as in a shell: an unhandled SIGTERM
                // (15) would give 143. A test that expects 0 therefore requires the child to catch
                // the signal and exit by itself.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }
    void Signal(int signal) const { kill(pid, signal); }

private:
    pid_t pid = -1;
    bool exited = false;
};

// Tries up to 200 times with 20 ms between, so a child that never gets ready costs about four
// seconds plus the requests themselves.
bool Answers(int port)
{
    for (int i = 0; i < 200; ++i) {
        if (rgtest::RawStatus(port, "GET", scored::kHealthPath) == 200) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Gives an empty string when the file cannot be opened, so callers may poll for a file that does
// not exist yet.
std::string Read(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The parameter is the number of the signal that stops the server.
class ScoredStops : public testing::TestWithParam<int> {};

TEST_P(ScoredStops, CleanlyOnTheSignalAndKeepsItsValue)
{
    rgtest::TempFolder folder;
    const std::string db = (folder / "best.db").string();
    const int port = FreePort();
    {
        ScoredProcess scored({"--port", std::to_string(port), "--db", db, "--put-rate", "0"}, folder / "err.txt");
        ASSERT_TRUE(Answers(port));
        ASSERT_EQ(rgtest::RawStatus(port, "PUT", scored::kDocumentPath, "42"), 200);
        scored.Signal(GetParam());
        EXPECT_EQ(scored.WaitForExit(std::chrono::seconds(10)), 0);
        // sigabbrev_np gives the name without its prefix, "TERM" for SIGTERM, so the text looked
        // for is "stopped by SIGTERM".
        EXPECT_NE(Read(folder / "err.txt").find(std::string("stopped by SIG") + sigabbrev_np(GetParam())),
                  std::string::npos);
    }
    // The first process is gone with its block, so the database file is all that can carry the 42
    // over to this one.
    ScoredProcess again({"--port", std::to_string(port), "--db", db}, folder / "err2.txt");
    ASSERT_TRUE(Answers(port));
    rgtest::LoopbackSocket socket(port);
    socket.Send("GET /BestScore.json HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    const std::string answer = socket.ReceiveAll();
    // The header ends in an empty line, so "\r\n42" as the last four bytes means that the body is
    // exactly 42; a body of 142 would not match.
    EXPECT_EQ(answer.substr(answer.size() - 4), "\r\n42");
    again.Signal(SIGTERM);
    EXPECT_EQ(again.WaitForExit(std::chrono::seconds(10)), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, ScoredStops, testing::Values(SIGTERM, SIGINT),
                         [](const testing::TestParamInfo<int>& tested) {
                             return std::string(tested.param == SIGTERM ? "SIGTERM" : "SIGINT");
                         });

TEST(ScoredStopsWithSlowClients, AnswersOthersMeanwhileAndStopsWithoutWaitingForThem)
{
    rgtest::TempFolder folder;
    const int port = FreePort();
    ScoredProcess scored({"--port", std::to_string(port), "--db", (folder / "best.db").string()}, folder / "err.txt");
    ASSERT_TRUE(Answers(port));
    std::vector<std::unique_ptr<rgtest::LoopbackSocket>> slow;  // each in the middle of its header
    for (int i = 0; i < 100; ++i) {
        slow.push_back(std::make_unique<rgtest::LoopbackSocket>(port));
        slow.back()->Send("GET /BestScore.json HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ");
    }
    // Would fail if the hundred unfinished requests used up whatever the server answers with.
    EXPECT_EQ(rgtest::RawStatus(port, "GET", scored::kDocumentPath), 200);
    scored.Signal(SIGTERM);
    EXPECT_EQ(scored.WaitForExit(std::chrono::seconds(10)), 0);  // they would hold it up to their time-outs
    EXPECT_TRUE(slow.front()->ClosedByPeer(1000));
}

TEST(ScoredAccessLog, LivesOnThroughALogRotationAndWritesUnderTheOldName)
{
    rgtest::TempFolder folder;
    const int port = FreePort();
    const auto log = folder / "access.log";
    ScoredProcess scored({"--port", std::to_string(port), "--db", (folder / "best.db").string(), "--access-log",
                          log.string(), "--access-log-max-mb", "0"},
                         folder / "err.txt");
    ASSERT_TRUE(Answers(port));
    // Looks every 10 ms for about two seconds, since a line can reach the log after the client has
    // its answer. The last Read counts text that came during the final sleep.
    auto written = [&](const std::string& path, const std::string& text) {
        for (int i = 0; i < 200 && Read(path).find(text) == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return Read(path).find(text) != std::string::npos;
    };
    // This line comes from the health requests that Answers made.
    ASSERT_TRUE(written(log, "GET /healthz 200"));
    // A rename does not touch a descriptor already open: the server would go on writing to
    // access.log.1 until the signal makes it open the old name again.
    std::filesystem::rename(log, folder / "access.log.1");  // logrotate, then its postrotate HUP
    scored.Signal(SIGHUP);
    for (int i = 0; i < 200 && !std::filesystem::exists(log); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(log));  // made again at once, before any request
    ASSERT_EQ(rgtest::RawStatus(port, "GET", scored::kDocumentPath), 200);
    EXPECT_TRUE(written(log, "GET /BestScore.json 200"));
    EXPECT_EQ(Read(folder / "access.log.1").find("BestScore.json"), std::string::npos);
    scored.Signal(SIGHUP);  // a second rotation without a rename: the same file goes on
    ASSERT_EQ(rgtest::RawStatus(port, "PUT", scored::kDocumentPath, "5"), 200);
    EXPECT_TRUE(written(log, "PUT /BestScore.json 200"));
    // The earlier line is still there, so opening the log again appends and does not truncate.
    EXPECT_NE(Read(log).find("GET /BestScore.json 200"), std::string::npos);
    scored.Signal(SIGTERM);
    EXPECT_EQ(scored.WaitForExit(std::chrono::seconds(10)), 0);
}

TEST(ScoredOptions, RefusesWhatItCannotUse)
{
    rgtest::TempFolder folder;
    std::ofstream(folder / "not-a-db") << "this is not a database, it only looks like a file\n";
    rgtest::RunningService holder({}, folder / "held.db");  // a running service holds its file alone
    struct Case {
        std::vector<std::string> args;
        int exit;
    };
    // Status 2 is for a command line refused as such: 70000 is above the last port 65535,
    // 2147483648 is one more than a 32-bit int holds, and --cert comes without --key. Status 1 is
    // for well-formed options whose log, site, database or certificate cannot be opened. Those
    // rows pass port 0, so they need no FreePort.
    for (const Case& c : {Case{{"--port", "abc"}, 2}, Case{{"--port", "70000"}, 2}, Case{{"--max-score", "-1"}, 2},
                          Case{{"--max-score", "2147483648"}, 2}, Case{{"--put-rate"}, 2}, Case{{"--cert", "a.pem"}, 2},
                          Case{{"--colour", "red"}, 2}, Case{{"--store", "best.db"}, 2},
                          Case{{"--allow-origin", "game.example.org/page"}, 2}, Case{{"--access-log-max-mb", "-1"}, 2},
                          Case{{"--port", "0", "--db", (folder / "log.db").string(), "--access-log",
                                (folder / "missing" / "access.log").string()},
                               1},
                          Case{{"--port", "0", "--db", (folder / "web.db").string(), "--web", "/nonexistent"}, 1},
                          Case{{"--port", "0", "--db", (folder / "not-a-db").string()}, 1},
                          Case{{"--port", "0", "--db", (folder / "held.db").string()}, 1},
                          Case{{"--port", "0", "--db", (folder / "db").string(), "--cert", "/nonexistent.pem", "--key",
                                "/nonexistent.key"},
                               1}}) {
        ScoredProcess scored(c.args, folder / "err.txt");
        EXPECT_EQ(scored.WaitForExit(std::chrono::seconds(10)), c.exit) << c.args.front() << " " << c.args.back();
        EXPECT_FALSE(Read(folder / "err.txt").empty());
    }
}

TEST(ScoredOptions, ParsesEveryOption)
{
    std::string error;
    const auto options =
        scored::ParseOptions({"--port",         "9000",  "--bind",         "::1",
                              "--db",           "x.db",  "--max-score",    "99",
                              "--put-rate",     "0",     "--cert",         "c.pem",
                              "--key",          "k.pem", "--store",        "postgresql://scored@db/best",
                              "--web",          "site",  "--allow-origin", "https://A.example.org",
                              "--allow-origin", "*"},
                             error);
    // Must be an ASSERT, as the lines below dereference the optional.
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->port, 9000);
    EXPECT_EQ(options->bind, "::1");
    EXPECT_EQ(options->db, "x.db");
    EXPECT_EQ(options->service.maxScore, 99);
    EXPECT_EQ(options->service.putRate, 0);
    EXPECT_EQ(options->service.certFile, "c.pem");
    EXPECT_EQ(options->service.keyFile, "k.pem");
    EXPECT_EQ(options->store, "postgresql://scored@db/best");
    EXPECT_EQ(options->web, "site");
    // A repeated --allow-origin adds to the list in order, and the host is stored in lower case.
    EXPECT_EQ(options->service.allowedOrigins, (std::vector<std::string>{"https://a.example.org", "*"}));
}

}  // namespace
