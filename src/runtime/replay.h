// replay.h: a battle as a small file: where it started (screen, seed, clocks, the settings that
// change play) and every input it took, stamped with its frame. Played back, it is the same battle.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input.h"
#include "engine/math.h"
#include "engine/settings.h"
#include "game/replay_files.h"
#include "game/settings_keys.h"

namespace game {

/// The file format's version; a file of another format or another build of the game is refused.
inline constexpr int kReplayFormat = 1;
/// The build's version of the game, which a replay must match to be played.
inline constexpr const char* kGameVersion = ROPEGUARD_VERSION;

/// One input a battle took: an input event, a focus change when `focus` is set, or the window's new
/// shape when `view` is.
struct ReplayInput {
    /// The battle's frame that took it: 1 is its first frame.
    long frame = 1;
    engine::InputEvent::Kind kind = engine::InputEvent::Kind::TouchDown;
    int fingerId = 0;
    /// Touches and mouse: reference units of the canvas, so any window size plays it back alike.
    engine::Vec2 canvas;
    std::string key;
    std::optional<bool> focus;
    /// The size of the view (reference units, see engine/view.h) from this frame on, when set: where
    /// the edges are decides where edge-anchored objects stand and when one leaves the view.
    std::optional<engine::Vec2> view = std::nullopt;
};

struct Replay {
    std::string version = kGameVersion;
    /// The battle's screen and the seed its generators drew from.
    std::string screen;
    std::uint64_t seed = 0;
    /// Both clocks when the screen loaded, and the fixed step (seconds) every frame advanced them by.
    double realTime = 0;
    double gameTime = 0;
    double step = 1.0 / 60;
    /// The time scale when the screen loaded (1 unless a pause carried over).
    float timeScale = 1;
    /// The settings that change play (`kPlaySettings`) as they stood when the battle began.
    std::vector<engine::Settings::Entry> settings;
    std::vector<ReplayInput> input;
    /// Who played: empty for a person, `kSimulatedPlayer` for the game's own (`--bot`).
    std::string player;
    /// The score the battle reached (the total shown), and its last frame.
    std::int32_t score = 0;
    long frames = 0;
};

/// The settings a battle's course depends on: the sound switch (it draws for the leap sounds), the
/// warrior, the level and the mode. Nothing else is recorded or put back.
inline constexpr const char* kPlaySettings[] = {keys::kPlaySounds, keys::kCurrentSkin, keys::kCurrentAttack,
                                                keys::kCurrentLevelNumber, keys::kGameMode};

/// The longest battle a replay may hold (frames of 1/60 s): two hours, past any run's length.
inline constexpr long kMaxReplayFrames = 2L * 60 * 60 * 60;
inline constexpr std::size_t kMaxReplayInputs = 100'000;
inline constexpr std::size_t kMaxReplayBytes = 4 * 1024 * 1024;

/// Compact JSON text.
std::string WriteReplay(const Replay& replay);
/// The replay in `text`, every field checked and capped; nothing, with `error` saying why, when the
/// text is not a replay of this build.
std::optional<Replay> ReadReplay(std::string_view text, std::string& error);

}  // namespace game
