// line_writer.cpp: one buffer swapped out under the lock and written outside it.
#include "line_writer.h"

#include <chrono>

namespace scored {

namespace {

constexpr std::size_t kBatchBytes = std::size_t{64} * 1024;
constexpr auto kFlushInterval = std::chrono::milliseconds(200);

}  // namespace

LineWriter::LineWriter(std::FILE* out) : out(out), flusher([this] { Run(); }) {}

LineWriter::~LineWriter()
{
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    flusher.join();
}

void LineWriter::Write(std::string_view line)
{
    bool full = false;
    {
        std::lock_guard lock(mutex);
        pending.append(line);
        pending.push_back('\n');
        full = pending.size() >= kBatchBytes;
    }
    if (full) wake.notify_one();
}

void LineWriter::Run()
{
    std::string batch;
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait_for(lock, kFlushInterval, [this] { return stopping || pending.size() >= kBatchBytes; });
        batch.swap(pending);
        const bool last = stopping;
        lock.unlock();
        if (!batch.empty()) {
            std::fwrite(batch.data(), 1, batch.size(), out);
            std::fflush(out);
            batch.clear();
        }
        if (last) return;
        lock.lock();
    }
}

}  // namespace scored
