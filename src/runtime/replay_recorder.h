// replay_recorder.h: records every battle (survival, levels, the lessons) as a replay in the data
// folder's replays/, keeps the one that set the personal best and prunes the rest to a few.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/serial_worker.h"
#include "engine/services.h"
#include "game/replay_files.h"
#include "runtime/replay.h"

namespace engine {
class Engine;
class Screen;
}  // namespace engine

namespace game {

/// How many replays besides the best are kept.
inline constexpr int kKeptReplays = 5;

class ReplayRecorder : public engine::FrameService {
public:
    /// Watches `engine`'s screen loads and input; it must outlive the engine (which tells it of its
    /// last screen as it ends).
    /// `player` goes into every replay (empty for a person, `kSimulatedPlayer` for the game's own).
    ReplayRecorder(engine::Engine& engine, std::string player);
    /// Waits for the files on their way to be written.
    ~ReplayRecorder() override;
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    void Pump() override {}
    /// The battle ends with its screen: its replay is written off the frame's path.
    void OnScreenUnload() override;

    /// The path of the last replay, whose file may still be on its way to disk; nothing before one.
    std::optional<std::string> LastWritten() const { return lastWritten; }

private:
    void Begin(engine::Screen& screen);
    void Record(long frame, const std::vector<engine::InputEvent>& events, std::optional<bool> focus);
    [[gnu::noinline]] void RecordFrame(long frame, const std::vector<engine::InputEvent>& events,
                                       std::optional<bool> focus);
    void Write(const Replay& replay, bool best);

    engine::Engine& engine;
    std::string player;
    std::optional<Replay> recording;
    long startFrame = 0;
    std::optional<engine::Vec2> lastView;  // the view's size last recorded
    std::uint64_t lastSizes = 0;           // the input's count of screen sizes it was found at
    int written = 0;
    std::optional<std::string> lastWritten;
    engine::SerialWorker writer;  // one file at a time, in order; never waited for by a frame
};

}  // namespace game
