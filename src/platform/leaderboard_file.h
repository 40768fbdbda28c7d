// leaderboard_file.h: the local games service's leaderboard in a SQLite file of its own, asked on the
// main thread without ever waiting for a lock: a request that meets another process's write waits its
// turn on a thread of its own, as the settings store's writes do.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {
class Log;
}

namespace platform {

/// How the local games service's lines begin in the log.
inline constexpr const char* kLocalGamesTag = "(LocalGames) ";

/// One row of a leaderboard, best first.
struct LeaderboardEntry {
    /// 1 for the best score.
    int rank = 0;
    std::string player;
    std::int64_t score = 0;
};

class LeaderboardConnection;

/// One row per leaderboard and player, holding that player's best score. The main thread's connection
/// has no busy time-out: a request that finds the file locked, and every request after it while any
/// waits, goes to a retry thread (started then) whose connection waits for the lock. Answers keep the
/// order of the requests.
class LeaderboardFile {
public:
    using RecordDone = std::function<void(bool recorded)>;
    using TopDone = std::function<void(std::vector<LeaderboardEntry> rows)>;

    /// Opens or creates the file; a file that is not a usable database is set aside and started afresh.
    LeaderboardFile(std::filesystem::path file, engine::Log& log);
    /// Stops the retry thread after the request it is trying: what still waits is not recorded and its
    /// completion never runs. The owner gives the requests their time first (`Flush`).
    ~LeaderboardFile();
    LeaderboardFile(const LeaderboardFile&) = delete;
    LeaderboardFile& operator=(const LeaderboardFile&) = delete;

    /// Keeps `score` as `player`'s best on `leaderboardId` when it beats the stored one. `done` runs
    /// within the call when the file is free, otherwise from a later `Pump`; false when the score
    /// could not be recorded (a line in the log says why).
    void Record(const std::string& leaderboardId, const std::string& player, std::int64_t score, RecordDone done);
    /// The best `limit` players of `leaderboardId`, best first (equal scores: the earlier one first),
    /// delivered as `Record`'s completion is.
    void Top(const std::string& leaderboardId, int limit, TopDone done);

    /// Runs the completions the retry thread has answered and passes its lines to the log. Main thread.
    void Pump();
    /// Waits up to `limit` for the retry thread to answer every request; the number still waiting.
    /// It blocks: for tests and the end of a run, never from inside a frame.
    std::size_t Flush(std::chrono::milliseconds limit);

    /// How long the end of a run lets the requests still waiting land.
    static constexpr std::chrono::milliseconds kQuitWait{2000};

private:
    /// What the retry thread is asked; the completions stay on the main thread.
    struct Request {
        bool record = true;  // or a top
        std::string leaderboardId;
        std::string player;
        std::int64_t score = 0;
        int limit = 0;
    };
    struct Completion {
        RecordDone recordDone;
        TopDone topDone;
    };
    struct Answer {
        bool recorded = false;
        std::vector<LeaderboardEntry> rows;
    };

    /// Hands `request` to the retry thread, starting it on first use.
    void Queue(Request request, Completion completion);
    void Run();

    const std::filesystem::path file;
    engine::Log& log;
    std::unique_ptr<LeaderboardConnection> connection;  // the main thread's; null when the file is unusable
    std::deque<Completion> waiting;                     // main thread: asked of the retry thread, unanswered

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable answered;
    std::deque<Request> pending;  // the retry thread's work; the front stays until answered
    std::deque<Answer> answers;
    std::vector<std::string> lines;
    bool stopping = false;
    std::thread thread;
};

}  // namespace platform
