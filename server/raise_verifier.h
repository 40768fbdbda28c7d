// raise_verifier.h: with --verify, a raise of the shared best must come with the replay of a run
// that reaches it, played as a person could have played it. Replays play on a few worker threads of
// their own, never on a request's, with a time limit each, a budget of frames set by what each holds,
// and a cap on how many wait, shared out between client addresses and served in turns, so a flood of
// replays cannot stall the service nor shut out another address's raise.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "replay_budget.h"
#include "score_service.h"

namespace scored {

/// The start of a refusal's reason when the replay plays to the value but no person could have
/// played it; the rule it broke follows.
inline constexpr const char* kNotAPersonsRun = "the run is not one a person could have played: ";

struct RaiseVerdict {
    /// 0 accepts the raise; otherwise the status to answer (422: no such run; 503: too busy).
    int status = 0;
    /// A short reason for the client when refused.
    std::string reason;
};

struct RaiseVerifierOptions {
    /// The game's assets, as the build that made the replays ships them.
    std::filesystem::path assets;
    /// Worker threads that play replays.
    int workers = 2;
    /// Replays waiting or playing at most, and from one client address; one more is refused at once
    /// with 503, unless an address in worse standing (more replays refused lately, then more held)
    /// has one waiting: then its newest waiting one is. The workers serve the waiting addresses in
    /// good standing first, in turns.
    int maxInFlight = 16;
    int maxInFlightPerAddress = 4;
    ReplayBudget budget;
    /// Wall time one replay may take to play.
    std::chrono::milliseconds limit{2000};
};

class RaiseVerifier : public RaiseCheck {
public:
    /// Starts the workers, each with a game runtime of its own kept warm.
    explicit RaiseVerifier(RaiseVerifierOptions options);
    /// Refuses the replays still waiting, lets the ones playing finish, then stops the workers.
    ~RaiseVerifier() override;
    RaiseVerifier(const RaiseVerifier&) = delete;
    RaiseVerifier& operator=(const RaiseVerifier&) = delete;

    /// Checks that `header` (the replay header's value; empty when absent) holds a replay of this
    /// game's version that reaches at least `claimed`. `done` runs once, on a worker thread, or at
    /// once on the caller's when the replay is refused before playing (missing, malformed, too busy).
    void Check(const std::string& header, std::int32_t claimed, const std::string& client, Done done) override;
    /// Answers every replay still waiting with 503 and takes no more; those playing finish.
    void Cancel() override;
    /// The same, waiting for the verdict (for transports that serve a request on a thread of its own).
    RaiseVerdict CheckAndWait(const std::string& header, std::int32_t claimed, const std::string& client = "-");

private:
    struct Job;
    struct Player;
    void Work(Player& player);

    /// How an address stands: replays refused lately (halved each minute), then replays held; lower is
    /// better. Under the lock.
    std::pair<double, int> Standing(const std::string& client, std::chrono::steady_clock::time_point now);
    /// Counts a refused replay against `client`.
    void Refused(const std::string& client);
    /// Makes room for `client` by refusing the newest waiting replay of the address in the worst
    /// standing, when that is worse than `client`'s; the refused job, to answer outside the lock.
    std::optional<Job> MakeRoomFor(const std::string& client);
    /// The waiting address to serve next: the best standing, the longest waiting among equals.
    std::string NextTurn();

    RaiseVerifierOptions options;
    std::vector<std::unique_ptr<Player>> players;
    std::mutex mutex;
    std::condition_variable wake;
    std::unordered_map<std::string, std::deque<Job>> waiting;  // by client address, oldest first
    std::deque<std::string> turns;                             // addresses with replays waiting, in turn order
    std::unordered_map<std::string, int> held;                 // waiting or playing, by address
    struct Record {
        double refused = 0;
        std::chrono::steady_clock::time_point at;
    };
    std::unordered_map<std::string, Record> record;  // replays refused lately, by address
    int inFlight = 0;
    bool stopping = false;
    std::vector<std::thread> workers;
};

}  // namespace scored
