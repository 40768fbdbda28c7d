// raise_verifier.cpp: replays unpacked and checked on the caller's thread, played on the workers'.
#include "raise_verifier.h"

#include <future>

#include "engine/headless/headless_host.h"
#include "platform/replay_header.h"
#include "runtime/replay.h"
#include "runtime/replay_verifier.h"

namespace scored {

struct RaiseVerifier::Job {
    game::Replay replay;
    std::int32_t claimed;
    Done done;
};

/// A worker's own game, kept warm for every replay it plays.
struct RaiseVerifier::Player {
    engine::HeadlessHost host;
    game::ReplayVerifier verifier;
    explicit Player(const std::filesystem::path& assets) : verifier(assets, host) {}
};

RaiseVerifier::RaiseVerifier(RaiseVerifierOptions opts) : options(std::move(opts))
{
    // Made here, one after another: setting up a game's libraries is not for several threads at once.
    for (int i = 0; i < std::max(1, options.workers); ++i) players.push_back(std::make_unique<Player>(options.assets));
    for (auto& player : players) workers.emplace_back([this, p = player.get()] { Work(*p); });
}

RaiseVerifier::~RaiseVerifier()
{
    Cancel();
    wake.notify_all();
    for (std::thread& worker : workers) worker.join();
}

void RaiseVerifier::Check(const std::string& header, std::int32_t claimed, Done done)
{
    if (header.empty()) return done(422, "a raise needs the replay of the run (X-Ropeguard-Replay)");
    std::string error;
    const auto text = platform::UnpackReplayHeader(header, game::kMaxReplayBytes, error);
    if (!text) return done(422, error);
    auto replay = game::ReadReplay(*text, error);
    if (!replay) return done(422, "the replay is " + error);
    if (replay->player == game::kSimulatedPlayer)
        return done(422, std::string(kNotAPersonsRun) + "recorded by the game's simulated player");
    Done refused;  // answered outside the lock
    {
        std::lock_guard lock(mutex);
        if (stopping || inFlight >= options.maxInFlight) {
            refused = std::move(done);
        } else {
            ++inFlight;
            jobs.push_back({std::move(*replay), claimed, std::move(done)});
        }
    }
    if (refused) return refused(503, "too many replays to verify; try again later");
    wake.notify_one();
}

void RaiseVerifier::Cancel()
{
    std::deque<Job> waiting;
    {
        std::lock_guard lock(mutex);
        stopping = true;  // and take no more
        waiting.swap(jobs);
        inFlight -= static_cast<int>(waiting.size());
    }
    for (Job& job : waiting) job.done(503, "the service is stopping");
}

RaiseVerdict RaiseVerifier::CheckAndWait(const std::string& header, std::int32_t claimed)
{
    std::promise<RaiseVerdict> verdict;
    auto future = verdict.get_future();
    Check(header, claimed, [&verdict](int status, const std::string& reason) { verdict.set_value({status, reason}); });
    return future.get();
}

void RaiseVerifier::Work(Player& player)
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return stopping || !jobs.empty(); });
            if (jobs.empty()) return;  // stopping, and nothing left to finish
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        const game::ReplayVerdict played = player.verifier.Play(job.replay, options.limit);
        RaiseVerdict verdict;
        if (!played.score)
            verdict = {422, "the replay cannot be played: " + played.reason};
        else if (*played.score < job.claimed)
            verdict = {422, "the replay does not reach the value"};  // never what it reaches: a forger's aim
        else if (played.implausible)
            verdict = {422, kNotAPersonsRun + *played.implausible};
        {
            std::lock_guard lock(mutex);
            --inFlight;
        }
        job.done(verdict.status, verdict.reason);
    }
}

}  // namespace scored
