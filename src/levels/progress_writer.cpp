// progress_writer.cpp: results handed to a serial worker in order, the lines its writes say handed back
// for the main thread's log.
#include "levels/progress_writer.h"

#include <utility>

#include "engine/log.h"
#include "levels/progress_file.h"

namespace game {

ProgressWriter::ProgressWriter(const engine::DataFolder& data, engine::Log& log) : data(data), log(log) {}

ProgressWriter::~ProgressWriter()
{
    Flush(kQuitWait);
    worker.DropQueued();  // what could not land in time is given up, not waited for
}

void ProgressWriter::Record(std::int32_t levelNumber, std::int32_t stars)
{
    worker.Post([this, levelNumber, stars] {
        RecordLevelResult(
            data, [this](const std::string& line) { Say(line); }, levelNumber, stars);
    });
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

std::size_t ProgressWriter::Flush(std::chrono::milliseconds limit) { return worker.WaitAll(limit); }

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

}  // namespace game
