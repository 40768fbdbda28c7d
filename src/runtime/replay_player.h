// replay_player.h: plays a replay back: the battle's screen booted as it began, and its input fed
// to the very frames that took it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "runtime/replay.h"

namespace engine {
class Engine;
}

namespace game {

/// The replay in `file`, or nothing with `error` saying why (unreadable, or not one of this build).
std::optional<Replay> LoadReplay(const std::filesystem::path& file, std::string& error);
/// The same, saying why on `errors` in one line ("cannot play FILE: ...") when it cannot be played.
std::optional<Replay> LoadReplay(const std::filesystem::path& file, std::ostream& errors);

class ReplayPlayer {
public:
    explicit ReplayPlayer(Replay replay) : replay(std::move(replay)) {}

    /// Puts the settings and clocks back as they were and boots the battle's screen with its seed.
    /// False when the screen cannot be loaded.
    bool Start(engine::Engine& engine);
    /// Pushes the input of the frame about to run; call before every frame.
    void BeforeFrame(engine::Engine& engine);
    /// Every input has been fed.
    bool Finished() const { return next >= replay.input.size(); }
    const Replay& Played() const { return replay; }

private:
    Replay replay;
    long startFrame = 0;
    std::size_t next = 0;
};

}  // namespace game
