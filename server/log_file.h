// log_file.h: the access log as a file (--access-log): reopened on SIGHUP, as log rotation expects,
// and, where no rotation runs, kept under a size bound by moving it to FILE.1 once it would pass it.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>

namespace scored {

class LogFile {
public:
    /// Opens `path` for appending, creating it; throws std::runtime_error when it cannot. `boundBytes`
    /// 0 lets it grow without bound.
    LogFile(std::filesystem::path path, std::uint64_t boundBytes);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    /// Asks for the file to be opened again by its name before the next write. Safe from any thread.
    void RequestReopen() { reopen = true; }

    /// For the writer's thread only: the descriptor to write `bytes` more to, reopened if asked and
    /// moved to FILE.1 first when the bytes would take it past the bound.
    int Prepare(std::size_t bytes);
    /// For the writer's thread only: `bytes` were written.
    void Wrote(std::size_t bytes) { size += bytes; }
    /// Reopens now if it was asked for (the writer calls it while idle too).
    void ReopenIfAsked();

private:
    /// Opens the name again; on failure keeps writing to the file it has and says so on stderr.
    void Open();

    const std::filesystem::path path;
    const std::uint64_t bound;
    int fd = -1;
    std::uint64_t size = 0;
    std::atomic<bool> reopen{false};
};

}  // namespace scored
