// line_writer.cpp: one bounded buffer swapped out under the lock and written outside it, in pieces
// that a pipe with room takes without blocking.
#include "line_writer.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "log_file.h"

namespace scored {

namespace {

// Gathers log lines from many threads in one buffer and leaves the writing to a single thread.
// Write appends under the lock; Run swaps the whole buffer away and writes it with the lock
// released, so slow output does not hold up callers. Lines that find no room or cannot be written
// are counted, and Run announces new losses at the head of its next batch.
constexpr std::size_t kBatchBytes = 64 * 1024;
constexpr std::size_t kPieceBytes = PIPE_BUF;  // a pipe that polls writable takes this much at once
constexpr auto kFlushInterval = std::chrono::milliseconds(200);
constexpr auto kPollSlice = std::chrono::milliseconds(50);
constexpr auto kFinalFlush = std::chrono::milliseconds(500);

}  // namespace

// Starting the thread here relies on flusher being the last member declared: Run finds the others
// already initialised.
LineWriter::LineWriter(int out, std::size_t limitBytes) : out(out), limit(limitBytes), flusher([this] { Run(); }) {}

LineWriter::LineWriter(LogFile& logFile, std::size_t limitBytes)
    : file(&logFile), out(logFile.Prepare(0)), limit(limitBytes), flusher([this] { Run(); })
{
}

LineWriter::~LineWriter() { Close(); }

void LineWriter::Close()
{
    {
        // Set under the lock although it is atomic; otherwise the thread could test it, miss both
        // the change and the notify, and sleep until its time-out.
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    if (flusher.joinable()) flusher.join();
}

void LineWriter::Write(std::string_view line)
{
    bool full = false;
    {
        std::lock_guard lock(mutex);
        // The 1 is for the newline: with a limit of 100 and 90 bytes waiting, a line of 9 fits and
        // one of 10 is dropped.
        if (stopping || pending.size() + line.size() + 1 > limit) {
            ++dropped;
            return;
        }
        pending.append(line);
        pending.push_back('\n');
        full = pending.size() >= kBatchBytes;
    }
    if (full) wake.notify_one();
}

std::size_t LineWriter::WriteOut(std::string_view bytes)
{
    while (!bytes.empty()) {
        if (stopping) {
            const auto now = std::chrono::steady_clock::now();
            // Fixed once, at the first check after the stop, so retries cannot extend the half
            // second.
            if (giveUp == std::chrono::steady_clock::time_point::max()) giveUp = now + kFinalFlush;
            if (now >= giveUp) break;
        }
        pollfd ready{out, POLLOUT, 0};
        const int polled = poll(&ready, 1, static_cast<int>(kPollSlice.count()));
        if (polled < 0 && errno != EINTR) break;
        if (polled <= 0) continue;
        if (ready.revents & (POLLERR | POLLHUP | POLLNVAL)) break;  // nobody will ever read it
        const ssize_t n = write(out, bytes.data(), std::min(bytes.size(), kPieceBytes));
        if (n < 0 && errno != EINTR && errno != EAGAIN) break;
        if (n > 0) bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return bytes.size();
}

void LineWriter::Run()
{
    std::string batch;
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait_for(lock, kFlushInterval, [this] { return stopping || pending.size() >= kBatchBytes; });
        batch.swap(pending);
        // Read under the same lock as the swap: Write adds nothing once stopping is set, so this
        // batch holds the last lines.
        const bool last = stopping;
        lock.unlock();
        const std::uint64_t drops = dropped;
        if (drops > reported) {
            batch += "access log: " + std::to_string(drops - reported) + " lines dropped, the output was not read\n";
            reported = drops;
        }
        if (file) file->ReopenIfAsked();
        if (!batch.empty()) {
            if (file) out = file->Prepare(batch.size());
            const std::size_t left = WriteOut(batch);
            if (file) file->Wrote(batch.size() - left);
            if (left > 0) {
                // Counts newlines in the unwritten tail, so a line cut in the middle counts as
                // lost too.
                const auto lost = std::count(batch.end() - static_cast<std::ptrdiff_t>(left), batch.end(), '\n');
                dropped += static_cast<std::uint64_t>(lost);
            }
            batch.clear();
        }
        if (last) return;
        lock.lock();
    }
}

}  // namespace scored
