// games_service.h: the games service the game talks to (sign-in, leaderboard, cloud saved games), and
// our local stand-in that signs in as the desktop user, keeps the leaderboard in a SQLite file of its
// own and the saved games in a folder that several installs may share.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/serial_worker.h"
#include "engine/services.h"
#include "platform/leaderboard_file.h"
#include "platform/saved_game_folder.h"
#include "platform/saved_games.h"

namespace engine {
class Engine;
}

namespace platform {

/// What the game needs of a games service. Every completion runs on the main thread, on a frame
/// later than the call that asked for it; none runs inside the call.
class GamesService {
public:
    virtual ~GamesService() = default;

    /// Builds the client's configuration; `enableSavedGames` asks for cloud saved games.
    virtual void Configure(bool enableSavedGames) = 0;
    /// Switches the client's own log lines on or off.
    virtual void SetDebugLogging(bool on) = 0;
    /// Initialises the client with its configuration and makes it the game's active games service.
    virtual void Activate() = 0;

    /// Whether the local player is signed in; answered at once.
    virtual bool IsAuthenticated() const = 0;
    /// Interactive sign-in. `done` receives success. Lifetime: `done` may reach objects of the loaded
    /// screen, so it is dropped, never called, when that screen unloads before the sign-in completes
    /// (the sign-in itself still completes and shows in `IsAuthenticated`).
    virtual void Authenticate(std::function<void(bool success)> done) = 0;
    /// The same, for a completion that reaches only data outlasting screens (settings, the service):
    /// it still runs when the screen that asked has unloaded. It must not reach that screen.
    virtual void AuthenticateBeyondTheScreen(std::function<void(bool success)> done) = 0;
    /// The signed-in player's name; empty while nobody is signed in.
    virtual std::string UserName() const = 0;

    /// Reports `score` for the signed-in player to the leaderboard `leaderboardId`. `done` receives
    /// success (false when nobody is signed in or the score could not be recorded). Lifetime: `done`
    /// is always delivered, even after the screen that asked has unloaded, so it must capture nothing
    /// of a screen (the engine's Log is fine).
    virtual void ReportScore(std::int64_t score, const std::string& leaderboardId,
                             std::function<void(bool success)> done) = 0;
    /// Shows the service's own leaderboard screen for `leaderboardId`.
    virtual void ShowLeaderboardUI(const std::string& leaderboardId) = 0;
    /// The leaderboard the last `ShowLeaderboardUI` asked for; empty before the first.
    virtual std::string ShownLeaderboard() const = 0;
    using TopScoresDone = std::function<void(std::vector<LeaderboardEntry> rows)>;
    /// The best `limit` players of `leaderboardId`, best first (equal scores: the earlier one first),
    /// handed to `done` on a later frame, as every completion is; the frame never waits for them.
    /// Lifetime: as for `Authenticate`, `done` is dropped, never called, when the screen that asked
    /// unloads first.
    virtual void RequestTopScores(const std::string& leaderboardId, int limit, TopScoresDone done) = 0;

    using SavedGameDone = std::function<void(SavedGameStatus status, const SavedGameMetadata& game)>;
    using SavedGameDataDone = std::function<void(SavedGameStatus status, const SavedGameData& data)>;

    // Cloud saved games. Lifetime of the three completions: as for `Authenticate`, a completion is
    // dropped, never called, when the screen that asked unloads first (the request itself still runs).

    /// Opens the saved game `filename` of the signed-in player; when versions committed from the same
    /// base disagree, `resolution` picks the one kept. `done` gets the opened game on success.
    virtual void OpenWithAutomaticConflictResolution(const std::string& filename, SavedGameDataSource source,
                                                     SavedGameConflictResolution resolution, SavedGameDone done) = 0;
    /// The content of a game that an open delivered.
    virtual void ReadBinaryData(const SavedGameMetadata& game, SavedGameDataDone done) = 0;
    /// Writes `data` with `update`'s metadata into a game that an open delivered.
    virtual void CommitUpdate(const SavedGameMetadata& game, const SavedGameUpdate& update, SavedGameData data,
                              SavedGameDone done) = 0;

    /// One sync of a saved game: open, read, commit, each step told of the request before it.
    /// Lifetime: the service carries the chain to its end whatever screen is shown, so no step may
    /// reach a screen (the engine's log and settings outlast screens and are fine).
    struct SavedGameSync {
        std::string filename;
        SavedGameDataSource source = SavedGameDataSource::ReadCacheOrNetwork;
        SavedGameConflictResolution resolution = SavedGameConflictResolution::UseLongestPlaytime;
        /// The open's outcome; the chain ends here unless it is `Success`.
        std::function<void(SavedGameStatus status, const SavedGameMetadata& game)> opened;
        /// The read's outcome (`data` empty unless `Success`); what it returns is committed into
        /// `game`, and nothing returned ends the chain.
        std::function<std::optional<SavedGameCommit>(SavedGameStatus status, const SavedGameMetadata& game,
                                                     const SavedGameData& data)>
            read;
        /// The commit's outcome: the end of the chain.
        std::function<void(SavedGameStatus status, const SavedGameMetadata& committed)> committed;
    };
    /// Starts `sync` and returns at once; its steps run on later frames, as every completion does.
    virtual void SyncSavedGame(SavedGameSync sync) = 0;
};

struct LocalGamesServiceConfig {
    /// The service's own database (never the settings store), e.g. <data>/games_service.db.
    std::filesystem::path database;
    /// Every sign-in fails (the --signed-out option).
    bool signedOut = false;
    /// The name a sign-in takes; empty takes the desktop user's account name.
    std::string userName;
    /// Real seconds an interactive sign-in takes.
    double signInDelay = 0.5;
    /// The saved games' folder, e.g. <data>/saved_games; installs that share it share an account's
    /// saved games (the --games-dir option).
    std::filesystem::path savedGamesFolder;
    /// True: a saved-game answer comes on the frame after the request, which waits there for folder
    /// work not yet done, so a headless run is the same however fast the disk. False (the window,
    /// whose frames follow the clock): it comes on the first frame after its work has run, and no
    /// frame ever waits for the disk.
    bool savedGameAnswersOnTheNextFrame = true;
};

/// The local stand-in: sign-in as the desktop user after a short delay, a leaderboard that keeps each
/// player's best score, and the game's own "LeaderboardScene" as the leaderboard screen.
/// Made before the engine and outliving it (the engine pumps it each frame); `Attach` it to the engine
/// before the first frame.
class LocalGamesService : public GamesService, public engine::FrameService {
public:
    explicit LocalGamesService(LocalGamesServiceConfig config);
    ~LocalGamesService() override;
    LocalGamesService(const LocalGamesService&) = delete;
    LocalGamesService& operator=(const LocalGamesService&) = delete;

    /// The engine whose clock times the sign-in, whose log gets the service's lines and which shows
    /// the leaderboard screen. Not owned; also opens the database.
    void Attach(engine::Engine& engine);

    void Configure(bool enableSavedGames) override;
    void SetDebugLogging(bool on) override;
    void Activate() override;
    bool IsAuthenticated() const override { return authenticated; }
    void Authenticate(std::function<void(bool success)> done) override;
    void AuthenticateBeyondTheScreen(std::function<void(bool success)> done) override;
    std::string UserName() const override { return authenticated ? userName : std::string(); }
    void ReportScore(std::int64_t score, const std::string& leaderboardId,
                     std::function<void(bool success)> done) override;
    void ShowLeaderboardUI(const std::string& leaderboardId) override;
    void OpenWithAutomaticConflictResolution(const std::string& filename, SavedGameDataSource source,
                                             SavedGameConflictResolution resolution, SavedGameDone done) override;
    void ReadBinaryData(const SavedGameMetadata& game, SavedGameDataDone done) override;
    void CommitUpdate(const SavedGameMetadata& game, const SavedGameUpdate& update, SavedGameData data,
                      SavedGameDone done) override;
    void SyncSavedGame(SavedGameSync sync) override;

    void Pump() override;
    void OnScreenUnload() override;

    /// The frame never waits for the leaderboard's file.
    void RequestTopScores(const std::string& leaderboardId, int limit, TopScoresDone done) override;
    /// Waits up to `limit` for the leaderboard requests that met a busy file to land; the number
    /// still waiting (their completions run from the next frames). It blocks: for tests and the end
    /// of a run, never from inside a frame.
    std::size_t FlushLeaderboard(std::chrono::milliseconds limit);
    /// Waits up to `limit` for the saved-game folder work already asked (opens, reads, commits) to
    /// run; the number of pieces still queued. Their answers still come from `Pump`. It blocks: for
    /// tests and tools, never from inside a frame.
    std::size_t FlushSavedGames(std::chrono::milliseconds limit);
    /// The end of a run: lets the leaderboard requests still waiting land for up to `limit`, and says
    /// in the log how many could not (their scores are not recorded).
    void FinishLeaderboard(std::chrono::milliseconds limit = LeaderboardFile::kQuitWait);
    std::string ShownLeaderboard() const override { return shownLeaderboard; }
    bool SavedGamesEnabled() const { return savedGames; }
    bool IsActive() const { return active; }
    /// Where the saved games are kept.
    const SavedGameFolder& SavedGames() const { return savedGameFolder; }

    /// The desktop user's account name (the password database, then $USER), or "Player".
    static std::string DesktopUserName();

private:
    /// The pump's work when something was asked, apart so that the frames that ask nothing stay short.
    [[gnu::noinline]] void PumpAsked();
    struct PendingSignIn {
        double dueAt;  // real seconds on the engine's clock
        std::function<void(bool)> done;
        bool beyondTheScreen = false;  // an unload keeps `done`
    };
    struct PendingReport {
        long askedInFrame;
        std::int64_t score;
        std::string leaderboardId;
        std::string player;
        std::function<void(bool)> done;
    };
    struct SavedGameJob;
    /// A saved-game request, answered on a later frame; `deliver` is false once its screen has unloaded,
    /// unless a sync the service carries asked it (`beyondTheScreen`).
    struct PendingSavedGame {
        long askedInFrame;
        std::shared_ptr<SavedGameJob> job;
        std::function<void(bool deliver)> run;
        bool deliver = true;
        bool beyondTheScreen = false;
    };
    struct PendingTop {
        long askedInFrame;
        std::string leaderboardId;
        int limit;
        LeaderboardFile::TopDone done;
    };

    /// The folder work of one saved-game request; it fills what the request's answer holds.
    using SavedGameDisk = std::function<SavedGameStatus(std::string& problem)>;
    /// One request's folder work and its outcome, shared by the worker's thread and the main thread
    /// (which reads it only after `engine::SerialWorker::Wait`).
    struct SavedGameJob {
        SavedGameDisk disk;
        SavedGameStatus status = SavedGameStatus::Success;
        std::string problem;
        std::optional<engine::SerialWorker::Ticket> ticket;  // none: refused when asked (`status` says why)
    };

    /// Whether the request may be answered in this frame: asked in an earlier one and, unless
    /// answers wait for the disk, its folder work done.
    bool SavedGameDue(PendingSavedGame& request, long frame);
    /// Whether saved-game requests can be served now; otherwise the status to answer with.
    SavedGameStatus SavedGamesReady() const;
    /// Hands `disk` to the worker when saved games can be served now.
    std::shared_ptr<SavedGameJob> StartSavedGame(SavedGameDisk disk);
    /// The status of a request whose frame has come: waits for its folder work (normally long done),
    /// or does it here when it could not start when asked; `problem` as the folder reported it.
    SavedGameStatus FinishSavedGame(SavedGameJob& job, std::string& problem);
    /// Marks the request just asked as a sync's step: an unload does not drop its completion.
    void KeepBeyondTheScreen();
    /// Logs a saved-game problem the folder reported, always (not only with debug logging).
    void Problem(const std::string& problem) const;
    /// What every saved-game answer does before it is delivered: finishes `job`, logs its problem and
    /// "saved game <filename> <step>: <status>", and gives the status.
    SavedGameStatus FinishAndSay(SavedGameJob& job, const std::string& filename, const char* step);

    void Say(const std::string& line) const;
    double Now() const;
    long FrameNumber() const;

    LocalGamesServiceConfig config;
    engine::Engine* engine = nullptr;
    std::unique_ptr<LeaderboardFile> leaderboard;
    bool savedGames = false;
    bool debugLogging = false;
    bool active = false;
    bool authenticated = false;
    std::string userName;
    std::string shownLeaderboard;
    std::vector<PendingSignIn> signIns;
    std::vector<PendingReport> reports;
    std::vector<PendingTop> tops;
    /// One more at each screen unload: a top asked before it is not delivered.
    long screenGeneration = 0;
    SavedGameFolder savedGameFolder;
    std::vector<PendingSavedGame> savedGameRequests;
    /// Opens, reads and commits saved games beside the frames. Last, so it ends first: the work still
    /// queued (a commit asked in the last frame) runs on the folder before the folder goes.
    engine::SerialWorker savedGameWorker;
};

}  // namespace platform
