// raise_verifier.h: with --verify, a raise of the shared best must come with the replay of a run
// that reaches it, played as a person could have played it. Replays play on a few worker threads of their own, never on a request's, with a
// time limit each and a cap on how many wait, so a flood of replays cannot stall the service.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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
    /// Replays waiting or playing at most; one more is refused at once with 503.
    int maxInFlight = 16;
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
    void Check(const std::string& header, std::int32_t claimed, Done done) override;
    /// Answers every replay still waiting with 503 and takes no more; those playing finish.
    void Cancel() override;
    /// The same, waiting for the verdict (for transports that serve a request on a thread of its own).
    RaiseVerdict CheckAndWait(const std::string& header, std::int32_t claimed);

private:
    struct Job;
    struct Player;
    void Work(Player& player);

    RaiseVerifierOptions options;
    std::vector<std::unique_ptr<Player>> players;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    int inFlight = 0;
    bool stopping = false;
    std::vector<std::thread> workers;
};

}  // namespace scored
