// raise_verifier.cpp: replays unpacked, checked and held to their budget on the caller's thread,
// played on the workers', one address's turn after another's.
#include "raise_verifier.h"

#include <algorithm>
#include <cmath>
#include <future>

#include "engine/headless/headless_host.h"
#include "platform/replay_header.h"
#include "runtime/replay.h"
#include "runtime/replay_verifier.h"

namespace scored {

struct RaiseVerifier::Job {
    game::Replay replay;
    std::int32_t claimed;
    std::string client;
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

void RaiseVerifier::Check(const std::string& header, std::int32_t claimed, const std::string& client, Done done)
{
    if (header.empty()) return done(422, "a raise needs the replay of the run (X-Ropeguard-Replay)");
    std::string error;
    const auto text = platform::UnpackReplayHeader(header, game::kMaxReplayBytes, error);
    auto refuse = [&](const std::string& reason) {
        {
            std::lock_guard lock(mutex);
            Refused(client);
        }
        done(422, reason);
    };
    if (!text) return refuse(error);
    auto replay = game::ReadReplay(*text, error);
    if (!replay) return refuse("the replay is " + error);
    if (replay->player == game::kSimulatedPlayer)
        return refuse(std::string(kNotAPersonsRun) + "recorded by the game's simulated player");
    if (const auto over = OverBudget(*replay, claimed, options.budget)) return refuse(*over);
    Done refused;  // answered outside the lock
    std::optional<Job> evicted;
    {
        std::lock_guard lock(mutex);
        const int mine = held.contains(client) ? held[client] : 0;
        if (!stopping && mine < options.maxInFlightPerAddress && inFlight >= options.maxInFlight)
            evicted = MakeRoomFor(client);
        if (stopping || mine >= options.maxInFlightPerAddress || inFlight >= options.maxInFlight) {
            refused = std::move(done);
        } else {
            ++inFlight;
            ++held[client];
            auto& queue = waiting[client];
            if (queue.empty()) turns.push_back(client);
            queue.push_back({std::move(*replay), claimed, client, std::move(done)});
        }
    }
    if (evicted) evicted->done(503, "too many replays from this address to verify; try again later");
    if (refused) return refused(503, "too many replays to verify; try again later");
    wake.notify_one();
}

std::pair<double, int> RaiseVerifier::Standing(const std::string& client, std::chrono::steady_clock::time_point now)
{
    double refused = 0;
    if (const auto found = record.find(client); found != record.end()) {
        const double minutes = std::chrono::duration<double, std::ratio<60>>(now - found->second.at).count();
        refused = found->second.refused * std::exp2(-minutes);
    }
    const auto count = held.find(client);
    return {refused, count == held.end() ? 0 : count->second};
}

void RaiseVerifier::Refused(const std::string& client)
{
    const auto now = std::chrono::steady_clock::now();
    // Forget the addresses that have long been quiet, so that the record stays small.
    if (record.size() > 4096)
        std::erase_if(record, [now](const auto& entry) { return now - entry.second.at > std::chrono::minutes(10); });
    const double refused = Standing(client, now).first;
    record[client] = {refused + 1, now};
}

std::optional<RaiseVerifier::Job> RaiseVerifier::MakeRoomFor(const std::string& client)
{
    const auto now = std::chrono::steady_clock::now();
    auto mine = Standing(client, now);
    ++mine.second;  // as it would stand with this replay
    const std::string* worst = nullptr;
    std::pair<double, int> worstStanding;
    for (const auto& [address, queue] : waiting) {
        const auto standing = Standing(address, now);
        if (!worst || standing > worstStanding) {
            worst = &address;
            worstStanding = standing;
        }
    }
    if (!worst || !(worstStanding > mine)) return std::nullopt;
    const std::string address = *worst;
    auto& queue = waiting[address];
    Job job = std::move(queue.back());
    queue.pop_back();
    if (queue.empty()) {
        waiting.erase(address);
        std::erase(turns, address);
    }
    if (--held[address] == 0) held.erase(address);
    --inFlight;
    return job;
}

void RaiseVerifier::Cancel()
{
    std::vector<Job> refused;
    {
        std::lock_guard lock(mutex);
        stopping = true;  // and take no more
        for (auto& [address, queue] : waiting)
            for (Job& job : queue) {
                refused.push_back(std::move(job));
                if (--held[address] == 0) held.erase(address);
                --inFlight;
            }
        waiting.clear();
        turns.clear();
    }
    for (Job& job : refused) job.done(503, "the service is stopping");
}

RaiseVerdict RaiseVerifier::CheckAndWait(const std::string& header, std::int32_t claimed, const std::string& client)
{
    std::promise<RaiseVerdict> verdict;
    auto future = verdict.get_future();
    Check(header, claimed, client, [&verdict](int status, const std::string& reason) {
        verdict.set_value({status, reason});
    });
    return future.get();
}

void RaiseVerifier::Work(Player& player)
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return stopping || !turns.empty(); });
            if (turns.empty()) return;  // stopping, and nothing left to finish
            // One replay from the address whose turn it is; it goes to the back if it has more.
            const std::string address = NextTurn();
            auto& queue = waiting[address];
            job = std::move(queue.front());
            queue.pop_front();
            if (queue.empty())
                waiting.erase(address);
            else
                turns.push_back(address);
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
            if (--held[job.client] == 0) held.erase(job.client);
            --inFlight;
            if (verdict.status != 0) Refused(job.client);
        }
        job.done(verdict.status, verdict.reason);
    }
}

std::string RaiseVerifier::NextTurn()
{
    const auto now = std::chrono::steady_clock::now();
    auto best = turns.begin();
    double bestRefused = Standing(*best, now).first;
    for (auto it = std::next(turns.begin()); it != turns.end(); ++it)
        if (const double refused = Standing(*it, now).first; refused < bestRefused) {
            best = it;
            bestRefused = refused;
        }
    std::string address = std::move(*best);
    turns.erase(best);
    return address;
}

}  // namespace scored
