// progress_writer.cpp: the writer's thread, shaped as the settings store's write queue: results in
// order, the front one kept until it has landed, its lines handed back for the main thread's log.
#include "levels/progress_writer.h"

#include <utility>

#include "engine/log.h"
#include "levels/progress_file.h"

namespace game {

ProgressWriter::ProgressWriter(const engine::DataFolder& data, engine::Log& log) : data(data), log(log) {}

ProgressWriter::~ProgressWriter()
{
    Flush(kQuitWait);
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    if (thread.joinable()) thread.join();
}

void ProgressWriter::Record(std::int32_t levelNumber, std::int32_t stars)
{
    {
        std::lock_guard lock(mutex);
        pending.push_back({levelNumber, stars});
        if (!thread.joinable()) thread = std::thread([this] { Run(); });
    }
    wake.notify_all();
}

std::vector<PlayerLevel> ProgressWriter::Read()
{
    Flush(kQuitWait);
    Pump();  // a file the last write set aside is said before what this read finds
    return ReadProgress(data, log);
}

void ProgressWriter::Pump()
{
    if (!anyLines.load(std::memory_order_acquire)) return;
    std::vector<std::string> taken;
    {
        std::lock_guard lock(mutex);
        taken = std::exchange(lines, {});
        anyLines.store(false, std::memory_order_relaxed);
    }
    for (const std::string& line : taken) log.Line(line);
}

std::size_t ProgressWriter::Flush(std::chrono::milliseconds limit)
{
    std::unique_lock lock(mutex);
    landed.wait_for(lock, limit, [this] { return pending.empty(); });
    return pending.size();
}

void ProgressWriter::Finish()
{
    if (const std::size_t left = Flush(kQuitWait); left > 0)
        log.Line(std::string("Progress file ") + kProgressFileName + " is still being written; " +
                 std::to_string(left) + " level result(s) may not be recorded");
    Pump();
}

void ProgressWriter::Say(const std::string& line)
{
    std::lock_guard lock(mutex);
    lines.push_back(line);
    anyLines.store(true, std::memory_order_release);
}

void ProgressWriter::Run()
{
    const ProgressLines say = [this](const std::string& line) { Say(line); };
    std::unique_lock lock(mutex);
    while (true) {
        wake.wait(lock, [this] { return stopping || !pending.empty(); });
        if (stopping) break;
        const Result result = pending.front();
        lock.unlock();
        RecordLevelResult(data, say, result.levelNumber, result.stars);
        lock.lock();
        pending.pop_front();
        landed.notify_all();
    }
}

}  // namespace game
