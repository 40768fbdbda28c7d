// line_writer.h: log lines written in batches by a thread of its own, so request threads never wait
// for a write to the disk or a pipe.
#pragma once

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace scored {

class LineWriter {
public:
    /// Writes to `out` (not owned; it must outlive this object), at the latest 200 ms after a line
    /// arrived, sooner when 64 KiB are waiting.
    explicit LineWriter(std::FILE* out);
    /// Writes what is still waiting.
    ~LineWriter();
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    /// Queues `line` and a newline; safe from any thread.
    void Write(std::string_view line);

private:
    void Run();

    std::FILE* out;
    std::mutex mutex;
    std::condition_variable wake;
    std::string pending;
    bool stopping = false;
    std::thread flusher;
};

}  // namespace scored
