// survival_run.h: one headless survival run in this process, played by the simulated player.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

namespace engine {
class Engine;
}

namespace game {
class GameScript;
}

namespace bench {

/// A survival screen on a headless engine with a fresh data folder, and a simulated player.
class SurvivalRun {
public:
    SurvivalRun(std::uint64_t seed, int botMilliseconds);
    ~SurvivalRun();

    /// One frame of 1/60 s, the player's tap included.
    void Frame();
    /// The run's controller, or null once the screen is gone.
    game::GameScript* Game() const;
    /// The run has ended: the score screen replaced the battle.
    bool Ended() const;
    engine::Engine& Engine();
    double GameSeconds() const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts;
};

/// Where assets come from: $ROPEGUARD_ASSETS, else the source tree's.
std::filesystem::path AssetsFolder();

}  // namespace bench
