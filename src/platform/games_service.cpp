// games_service.cpp: the local games service: timed sign-in, leaderboard in SQLite (leaderboard_file.h),
// saved games in a shared folder (their folder work on a worker's thread), every completion from Pump
// on a later frame.
#include "platform/games_service.h"

#include <unistd.h>

#include <pwd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>

#include "engine/engine.h"
#include "engine/log.h"

namespace platform {

namespace {

constexpr const char* kLeaderboardScreen = "LeaderboardScene";

}  // namespace

// `config` is declared before `savedGameFolder`, so it is filled first and the folder path is read
// from the member. By then the parameter has been moved from and no longer holds the path
// reliably.
LocalGamesService::LocalGamesService(LocalGamesServiceConfig configuration)
    : config(std::move(configuration)), savedGameFolder(config.savedGamesFolder)
{
}

LocalGamesService::~LocalGamesService() = default;

// Until this runs, `Pump` returns at once and the clock helpers give 0. Requests made earlier
// therefore only queue, stamped with frame 0 and time 0.
void LocalGamesService::Attach(engine::Engine& attached)
{
    engine = &attached;
    leaderboard = std::make_unique<LeaderboardFile>(config.database, engine->GetLog());
}

void LocalGamesService::Configure(bool enableSavedGames)
{
    // `SavedGamesReady` reads this flag when a saved game is asked for and again when it is
    // answered, so switching it off in between turns a pending answer into `AuthenticationError`.
    savedGames = enableSavedGames;
    Say(std::string("configured, saved games ") + (enableSavedGames ? "on" : "off"));
}

void LocalGamesService::SetDebugLogging(bool on) { debugLogging = on; }

void LocalGamesService::Activate()
{
    active = true;
    Say("active");
}

void LocalGamesService::Authenticate(std::function<void(bool success)> done)
{
    Say("sign-in started");
    // The due time is on the engine's real-time clock: asked at 10.0 with a delay of 0.5, the
    // sign-in completes in the first pump at 10.5 or later.
    signIns.push_back({Now() + config.signInDelay, std::move(done)});
}

void LocalGamesService::AuthenticateBeyondTheScreen(std::function<void(bool success)> done)
{
    Say("sign-in started");
    // The trailing `true` is `beyondTheScreen`, which makes `OnScreenUnload` leave this completion
    // in place.
    signIns.push_back({Now() + config.signInDelay, std::move(done), true});
}

void LocalGamesService::ReportScore(std::int64_t score, const std::string& leaderboardId,
                                    std::function<void(bool success)> done)
{
    // The player is fixed at the moment of asking. A score reported before sign-in carries an
    // empty name, and `PumpAsked` refuses it even if the sign-in completes before the report falls
    // due.
    reports.push_back({FrameNumber(), score, leaderboardId, authenticated ? userName : std::string(), std::move(done)});
}

void LocalGamesService::ShowLeaderboardUI(const std::string& leaderboardId)
{
    // Stored before the screen is loaded, so that `ShownLeaderboard` already gives the new id when
    // that screen asks for it.
    shownLeaderboard = leaderboardId;
    if (engine) engine->LoadScreen(kLeaderboardScreen);
}

SavedGameStatus LocalGamesService::SavedGamesReady() const
{
    // Saved games switched off, nobody signed in and no folder configured all give the same
    // status, so a caller cannot tell them apart.
    if (!savedGames || !authenticated || config.savedGamesFolder.empty()) return SavedGameStatus::AuthenticationError;
    return SavedGameStatus::Success;
}

void LocalGamesService::Problem(const std::string& problem) const
{
    if (!problem.empty() && engine) engine->GetLog().Line(kLocalGamesTag + std::string("saved games: ") + problem);
}

// The worker's closure and the queued request both hold the job, so it lives until the later of
// them is done. `disk` must not capture the job itself: the job would then own itself and never be
// freed.
std::shared_ptr<LocalGamesService::SavedGameJob> LocalGamesService::StartSavedGame(SavedGameDisk disk)
{
    auto job = std::make_shared<SavedGameJob>();
    job->disk = std::move(disk);
    // The folder work starts at once beside the frames; its answer comes on a later frame (`SavedGameDue`).
    // Asked before the sign-in, it is refused as a real service refuses it, even if the sign-in lands first.
    job->status = SavedGamesReady();
    // Once posted, the worker may write `status` and `problem` at any moment, so the main thread
    // leaves both alone until it has waited on the ticket. The worker never touches `ticket`,
    // which is assigned here after the post.
    if (job->status == SavedGameStatus::Success)
        job->ticket = savedGameWorker.Post([job] { job->status = job->disk(job->problem); });
    return job;
}

bool LocalGamesService::SavedGameDue(PendingSavedGame& request, long frame)
{
    // A request asked in frame 12 can be answered in frame 13 at the earliest, which keeps a
    // completion from running inside the call that asked for it.
    if (request.askedInFrame >= frame) return false;
    // A refused request has no ticket and so nothing to wait for. In next-frame mode the request
    // counts as due even with its work unfinished, and `FinishSavedGame` does the waiting.
    if (config.savedGameAnswersOnTheNextFrame || !request.job->ticket) return true;
    return savedGameWorker.HasRun(*request.job->ticket);
}

SavedGameStatus LocalGamesService::FinishSavedGame(SavedGameJob& job, std::string& problem)
{
    if (!job.ticket) return job.status;  // refused when asked
    // The wait has to come before `status` or `problem` is read, as the worker may still be
    // writing them.
    savedGameWorker.Wait(*job.ticket);
    // Checked a second time because the service may have changed since the request. The folder
    // work has run all the same, but its own status and problem text are then not passed on.
    const SavedGameStatus status = SavedGamesReady();
    if (status != SavedGameStatus::Success) return status;
    problem = job.problem;
    return job.status;
}

// Runs for dropped completions too, so the log shows the outcome of a request whose screen has
// gone.
SavedGameStatus LocalGamesService::FinishAndSay(SavedGameJob& job, const std::string& filename, const char* step)
{
    std::string problem;
    const SavedGameStatus status = FinishSavedGame(job, problem);
    Problem(problem);
    Say("saved game " + filename + " " + step + ": " + StatusName(status));
    return status;
}

void LocalGamesService::OpenWithAutomaticConflictResolution(const std::string& filename,
                                                            SavedGameDataSource /*source: one copy, on disk*/,
                                                            SavedGameConflictResolution /*only the longest played*/,
                                                            SavedGameDone done)
{
    // Every request's folder work goes to the worker as it is asked, so the worker runs opens, reads
    // and commits in the order they were asked; the answers come in that order on a later frame
    // (see `savedGameAnswersOnTheNextFrame`).
    const std::string account = userName;
    // Shared by the worker, which fills it, and the answer, which reads it only after
    // `FinishAndSay` has waited for the work.
    auto game = std::make_shared<SavedGameMetadata>();
    game->filename = filename;
    auto job = StartSavedGame([this, account, filename, game](std::string& problem) {
        return savedGameFolder.Open(account, filename, *game, problem);
    });
    savedGameRequests.push_back({FrameNumber(), job, [this, filename, game, job, done = std::move(done)](bool deliver) {
                                     const SavedGameStatus status = FinishAndSay(*job, filename, "opened");
                                     if (deliver && done) done(status, *game);
                                 }});
}

void LocalGamesService::ReadBinaryData(const SavedGameMetadata& game, SavedGameDataDone done)
{
    const std::string account = userName;
    auto data = std::make_shared<SavedGameData>();
    auto job = StartSavedGame([this, account, game, data](std::string& problem) {
        return savedGameFolder.Read(account, game, *data, problem);
    });
    savedGameRequests.push_back(
        {FrameNumber(), job, [this, filename = game.filename, data, job, done = std::move(done)](bool deliver) {
             const SavedGameStatus status = FinishAndSay(*job, filename, "read");
             // A read that fails may have filled part of the buffer; clearing it keeps the promise
             // that data is empty unless the status is `Success`.
             if (status != SavedGameStatus::Success) data->clear();
             if (deliver && done) done(status, *data);
         }});
}

void LocalGamesService::CommitUpdate(const SavedGameMetadata& game, const SavedGameUpdate& update, SavedGameData data,
                                     SavedGameDone done)
{
    const std::string account = userName;
    auto committed = std::make_shared<SavedGameMetadata>(game);
    // Set before the job starts, since the worker may write to `committed` as soon as it is
    // posted. A refused commit hands back this closed copy of the caller's game.
    committed->isOpen = false;
    auto job = StartSavedGame([this, account, game, update, data = std::move(data), committed](std::string& problem) {
        return savedGameFolder.Commit(account, game, update, data, *committed, problem);
    });
    // The answer runs on a later frame, when the reference `game` may no longer be valid, so the
    // closure keeps its own copy of the filename.
    savedGameRequests.push_back(
        {FrameNumber(), job, [this, filename = game.filename, committed, job, done = std::move(done)](bool deliver) {
             const SavedGameStatus status = FinishAndSay(*job, filename, "committed");
             if (deliver && done) done(status, *committed);
         }});
}

void LocalGamesService::Pump()
{
    if (!engine) return;
    if (signIns.empty() && reports.empty() && savedGameRequests.empty() && tops.empty()) {
        if (leaderboard) leaderboard->Pump();  // most frames nothing was asked: only answers may come
        return;
    }
    PumpAsked();
}

// Each queue is split into due and not due before its completions run. The order within a frame is
// sign-ins, answers from the leaderboard, new reports, new top requests, then saved games.
void LocalGamesService::PumpAsked()
{
    // Take what is due first: a completion may ask the service for more.
    std::vector<PendingSignIn> dueSignIns;
    const double now = Now();
    // The stable partition keeps due sign-ins in the order asked. The 1e-6 allowance absorbs
    // rounding: one due at 10.5 still completes in a frame timed 10.4999995.
    auto notDue = std::stable_partition(signIns.begin(), signIns.end(),
                                        [now](const PendingSignIn& s) { return s.dueAt <= now + 1e-6; });
    // Moved out and erased before any completion runs, because a completion that signs in again
    // pushes to `signIns` and could invalidate these iterators.
    std::move(signIns.begin(), notDue, std::back_inserter(dueSignIns));
    signIns.erase(signIns.begin(), notDue);

    std::vector<PendingReport> dueReports;
    const long frame = FrameNumber();
    auto later = std::stable_partition(reports.begin(), reports.end(),
                                       [frame](const PendingReport& r) { return r.askedInFrame < frame; });
    std::move(reports.begin(), later, std::back_inserter(dueReports));
    reports.erase(reports.begin(), later);

    for (PendingSignIn& signIn : dueSignIns) {
        const bool success = !config.signedOut;
        // A further sign-in while already signed in still reports success but leaves the name as
        // it was.
        if (success && !authenticated) {
            authenticated = true;
            userName = config.userName.empty() ? DesktopUserName() : config.userName;
        }
        Say(success ? "signed in as " + userName : std::string("sign-in refused (signed-out mode)"));
        if (signIn.done) signIn.done(success);
    }
    // Answers keep the order of the requests: one not yet due holds back the ones after it.
    std::vector<PendingSavedGame> dueSavedGames;
    // Stops at the first request not yet due. With three queued and only the second unfinished,
    // the first is answered now and the third waits behind the second.
    auto waiting = savedGameRequests.begin();
    while (waiting != savedGameRequests.end() && SavedGameDue(*waiting, frame)) ++waiting;
    std::move(savedGameRequests.begin(), waiting, std::back_inserter(dueSavedGames));
    savedGameRequests.erase(savedGameRequests.begin(), waiting);

    std::vector<PendingTop> dueTops;
    auto askedNow = std::stable_partition(tops.begin(), tops.end(),
                                          [frame](const PendingTop& t) { return t.askedInFrame < frame; });
    std::move(tops.begin(), askedNow, std::back_inserter(dueTops));
    tops.erase(tops.begin(), askedNow);

    // Answers to requests that met a busy file, then the new requests: a busy file never holds the
    // frame, as the leaderboard waits its turn on a thread of its own.
    if (leaderboard) leaderboard->Pump();
    for (PendingReport& report : dueReports) {
        // Holds copies of the score and id because the leaderboard may answer in a later frame,
        // after `report` is gone. The id is copied, not moved, as it is still needed for `Record`
        // below.
        auto done = [this, score = report.score, id = report.leaderboardId,
                     reported = std::move(report.done)](bool success) {
            Say("score " + std::to_string(score) + " to " + id + (success ? " recorded" : " refused"));
            if (reported) reported(success);
        };
        // Without a player, an id or a database the report is refused on the spot and never
        // reaches the file.
        if (report.player.empty() || report.leaderboardId.empty() || !leaderboard)
            done(false);
        else
            leaderboard->Record(report.leaderboardId, report.player, report.score, std::move(done));
    }
    for (PendingTop& top : dueTops) {
        auto done = [this, generation = screenGeneration,
                     asked = std::move(top.done)](std::vector<LeaderboardEntry> rows) {
            if (generation == screenGeneration && asked) asked(std::move(rows));
        };
        if (leaderboard)
            leaderboard->Top(top.leaderboardId, top.limit, std::move(done));
        else
            done({});
    }
    // Run even when `deliver` is false: the closure still waits for the work and logs its outcome,
    // and skips only the caller's completion.
    for (PendingSavedGame& request : dueSavedGames) request.run(request.deliver);
}

void LocalGamesService::OnScreenUnload()
{
    // Only the callback is cleared. The entry stays queued, so the sign-in still completes and
    // sets the user name.
    for (PendingSignIn& signIn : signIns)
        if (!signIn.beyondTheScreen) signIn.done = nullptr;
    // The request stays in the queue so that its folder work is still finished and logged. Score
    // reports are left alone here, as their completions outlast screens.
    for (PendingSavedGame& request : savedGameRequests)
        if (!request.beyondTheScreen) request.deliver = false;
    ++screenGeneration;
}

void LocalGamesService::RequestTopScores(const std::string& leaderboardId, int limit, TopScoresDone done)
{
    tops.push_back({FrameNumber(), leaderboardId, limit, std::move(done)});
}

std::size_t LocalGamesService::FlushLeaderboard(std::chrono::milliseconds limit)
{
    return leaderboard ? leaderboard->Flush(limit) : 0;
}

void LocalGamesService::FinishLeaderboard(std::chrono::milliseconds limit)
{
    // Written straight to the log, not through `Say`, so lost scores are noted without debug
    // logging too. One left over reads "1 request dropped", three read "3 requests dropped".
    const std::size_t left = FlushLeaderboard(limit);
    if (left > 0 && engine)
        engine->GetLog().Line(std::string(kLocalGamesTag) + "leaderboard file still busy at the end: " +
                              std::to_string(left) + (left == 1 ? " request" : " requests") + " dropped");
}

std::size_t LocalGamesService::FlushSavedGames(std::chrono::milliseconds limit)
{
    return savedGameWorker.WaitAll(limit);
}

std::string LocalGamesService::DesktopUserName()
{
    // `getpwuid` gives null for a user id with no entry, and its result lives in storage that
    // later calls may overwrite; returning a `std::string` copies the name out. Empty names fall
    // through to the next source.
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_name && *entry->pw_name) return entry->pw_name;
    if (const char* user = std::getenv("USER"); user && *user) return user;
    return "Player";
}

void LocalGamesService::Say(const std::string& line) const
{
    // Silent until `SetDebugLogging(true)` and `Attach` have both been called, so a `Configure`
    // made earlier leaves no line.
    if (debugLogging && engine) engine->GetLog().Line(kLocalGamesTag + line);
}

double LocalGamesService::Now() const { return engine ? engine->GetTime().realTime : 0; }

long LocalGamesService::FrameNumber() const { return engine ? engine->GetTime().frameCount : 0; }

}  // namespace platform
