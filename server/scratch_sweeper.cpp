// scratch_sweeper.cpp: a pipe whose writing end only the service holds; its end of file is the moment
// the service is gone, and its folder locks with it.
#include "scratch_sweeper.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "runtime/scratch_folder.h"

namespace scored {

namespace {

constexpr int kWaitFd = 3;

[[noreturn]] void SweepOnceTheServiceEnds(int wait)
{
    setsid();  // a signal to the service's process group does not take it along
    prctl(PR_SET_NAME, "scored-sweeper");
    // Nothing of the service's (its sockets, files, the terminal's pipes) stays open here.
    const int quiet = open("/dev/null", O_RDWR);
    for (int fd = 0; fd < 3; ++fd) dup2(quiet, fd);
    dup2(wait, kWaitFd);
    close_range(kWaitFd + 1, ~0u, 0);
    char byte = 0;
    while (read(kWaitFd, &byte, 1) < 0 && errno == EINTR) {
    }
    std::error_code ec;
    const auto temporary = std::filesystem::temp_directory_path(ec);
    if (!ec) game::SweepAbandonedScratch(temporary, game::kVerifierScratchPrefix);
    _exit(0);
}

}  // namespace

bool StartScratchSweeper()
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    const pid_t child = fork();
    if (child == 0) SweepOnceTheServiceEnds(ends[0]);
    close(ends[0]);
    if (child < 0) close(ends[1]);
    return child > 0;  // the writing end stays open, unused, until the service ends
}

}  // namespace scored
