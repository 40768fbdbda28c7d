// progress_writer.h: the won levels' results written to the progress file on a thread of its own, in
// the order they were won, so a level's end never waits for the disk; reading waits for them first.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/data_folder.h"
#include "engine/serial_worker.h"
#include "engine/services.h"
#include "levels/level_records.h"

namespace engine {
class Log;
}

namespace game {

/// The one way the game writes "playerLevels.json": `Record` hands the result to the writer's thread,
/// which reads, merges and rewrites the file (`RecordLevelResult`) one result at a time, in order.
/// `Read` comes after every result recorded before it, so the level select always shows the last win.
/// The thread's lines (a file set aside, a write that failed) reach the log from `Pump`.
class ProgressWriter : public engine::FrameService {
public:
    /// Writes into `data`'s folder; `log` must outlive the writer. The thread starts with the first result.
    ProgressWriter(const engine::DataFolder& data, engine::Log& log);
    /// Gives the results still waiting up to `kQuitWait` to land, then stops the thread. Lines not
    /// passed on by then are lost: call `Finish` first while the log lives.
    ~ProgressWriter() override;
    ProgressWriter(const ProgressWriter&) = delete;
    ProgressWriter& operator=(const ProgressWriter&) = delete;

    /// Queues level `levelNumber` won with `stars`; returns at once. Main thread.
    void Record(std::int32_t levelNumber, std::int32_t stars);
    /// The won levels in file order, as `ReadProgress` gives them, once every result recorded before
    /// has landed (a wait only when one is still on its way, up to `kQuitWait`). Main thread.
    std::vector<PlayerLevel> Read();

    /// Passes the thread's lines to the log. Main thread, once a frame.
    void Pump() override;
    /// Waits up to `limit` for every result to land; the number still waiting. It blocks: for tests,
    /// the level select's read and the end of a run, never for a write on a frame's path.
    std::size_t Flush(std::chrono::milliseconds limit);
    /// The end of a run: flushes (up to `kQuitWait`), says what could not land, passes on the lines.
    void Finish();

    static constexpr std::chrono::milliseconds kQuitWait{2000};

private:
    void Say(const std::string& line);

    const engine::DataFolder data;
    engine::Log& log;

    std::mutex mutex;                   // guards `lines`
    std::vector<std::string> lines;     // the writer's lines, for the main thread's log
    std::atomic<bool> anyLines{false};  // lets the frame's pump skip the lock when there is nothing
    engine::SerialWorker worker;        // last: it ends (and stops writing) before what it writes with
};

}  // namespace game
