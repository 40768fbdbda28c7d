// level_run.h: one level played headless by the simulated player, through the real level screen on
// the game runtime a player's run uses, kept warm from one run to the next.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "levels/level_records.h"

namespace bench {

struct LevelOutcome {
    bool won = false;
    /// 1 to 3 for a won level, 0 for a lost one.
    int stars = 0;
    double gameSeconds = 0;
};

class LevelPlayer {
public:
    /// A runtime over `assets` in a scratch data folder of its own (removed with it); an offline one,
    /// which keeps its screens, unless `keepScreens` is false (a player's, reading them at each load).
    explicit LevelPlayer(const std::filesystem::path& assets, bool keepScreens = true);
    ~LevelPlayer();
    LevelPlayer(const LevelPlayer&) = delete;
    LevelPlayer& operator=(const LevelPlayer&) = delete;

    /// Plays level `level` with the screen's generators seeded from `seed`, by a player who needs
    /// `reactionSeconds`; a level still going after `limitSeconds` of game time counts as lost.
    LevelOutcome Play(int level, std::uint64_t seed, double reactionSeconds, double limitSeconds = 600);

    /// The kills that win `level`, 0 when it has no definition that can be played.
    int Target(int level);
    /// A text resource of the assets ("Levels/chapters.json"), or nothing.
    std::optional<std::string> ReadText(const std::string& path);
    /// The definition of `level` as the game loads it, or nothing with `reason` saying why.
    std::optional<game::LevelDetails> Definition(int level, std::string& reason);

private:
    struct Parts;
    std::unique_ptr<Parts> parts;
};

/// Where assets come from: $ROPEGUARD_ASSETS, else the source tree's.
std::filesystem::path AssetsFolder();

}  // namespace bench
