// replay_verifier.h: plays a survival replay headless, in this process, to the score it really
// reaches: how a service tells a real run from a made-up number.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "runtime/plausibility.h"
#include "runtime/replay.h"

namespace engine {
class Host;
}

namespace game {

struct ReplayVerdict {
    /// The score the battle reached; nothing when it could not be played.
    std::optional<std::int32_t> score;
    /// Why it could not be played.
    std::string reason;
    /// What its presses say of the hand that made them, and the rule they break, if any.
    PressFigures figures;
    std::optional<std::string> implausible;
};

/// One offline game runtime over `assets` on `host` (a headless one; it must outlive the verifier),
/// in a scratch data folder of its own (removed with it), kept warm for one replay after another.
/// One thread at a time per verifier; a service keeps one per worker thread.
class ReplayVerifier {
public:
    ReplayVerifier(const std::filesystem::path& assets, engine::Host& host);
    ~ReplayVerifier();
    ReplayVerifier(const ReplayVerifier&) = delete;
    ReplayVerifier& operator=(const ReplayVerifier&) = delete;

    /// Plays `replay`'s survival battle from its start for at most `limit` of wall time, tracing its
    /// presses to judge whether a person could have made them.
    ReplayVerdict Play(const Replay& replay, std::chrono::milliseconds limit);

private:
    struct Parts;
    std::unique_ptr<Parts> parts;
};

}  // namespace game
