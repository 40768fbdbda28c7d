// log_file.cpp: O_APPEND writes by one thread; a rename by the rotation, a reopen by name after it.
#include "log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <stdexcept>

namespace scored {

// Keeps one append descriptor to a named file and a running count of its size. Prepare comes
// before each write: it reopens if asked, moves a full file aside and returns the descriptor to
// use, which may differ from the last one.
LogFile::LogFile(std::filesystem::path file, std::uint64_t boundBytes) : path(std::move(file)), bound(boundBytes)
{
    Open();
    if (fd < 0) throw std::runtime_error("cannot open the access log " + path.string() + ": " + std::strerror(errno));
}

LogFile::~LogFile()
{
    if (fd >= 0) close(fd);
}

void LogFile::Open()
{
    const int opened = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (opened < 0) {
        if (fd >= 0)
            std::cerr << "ropeguard-scored: cannot reopen the access log " << path.string() << ": "
                      << std::strerror(errno) << "; still writing to the file it had" << std::endl;
        return;
    }
    // The old descriptor is closed only once its replacement is open, so a failed reopen still
    // leaves one to write to.
    if (fd >= 0) close(fd);
    fd = opened;
    struct stat status {};
    size = fstat(fd, &status) == 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
}

void LogFile::ReopenIfAsked()
{
    // The flag is cleared before opening, so a request arriving meanwhile is kept for the next
    // call.
    if (reopen.exchange(false)) Open();
}

int LogFile::Prepare(std::size_t bytes)
{
    ReopenIfAsked();
    // With a bound of 1000 and 900 bytes in the file, 100 more stay and 101 move it first. An
    // empty file is not moved, so an oversized batch goes in whole.
    if (bound > 0 && size > 0 && size + bytes > bound) {
        std::filesystem::path older = path;
        older += ".1";
        std::error_code ec;
        std::filesystem::rename(path, older, ec);  // replaces the older one: at most twice the bound on disk
        if (ec)
            std::cerr << "ropeguard-scored: cannot move the access log to " << older.string() << ": " << ec.message()
                      << std::endl;
        else
            Open();
    }
    return fd;
}

}  // namespace scored
