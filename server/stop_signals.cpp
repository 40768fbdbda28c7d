// stop_signals.cpp: a signalfd and an eventfd polled by one thread.
#include "stop_signals.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

namespace scored {

namespace {

// Turns signals into data that one thread can wait for. The constructor blocks them and opens a
// signalfd on them, Watch starts a thread that sleeps in poll on that descriptor and an eventfd,
// and Close writes the eventfd and joins the thread. The first stopping signal is kept in
// received, which also switches the loop from waiting without limit to calling onStop over and
// over.
constexpr int kRepeatMilliseconds = 50;

[[noreturn]] void ThrowErrno(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

}  // namespace

StopSignals::StopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);  // log rotation's "reopen your files", never a stop
    if (const int rc = pthread_sigmask(SIG_BLOCK, &set, nullptr); rc != 0)
        throw std::system_error(rc, std::generic_category(), "pthread_sigmask");
    signals = signalfd(-1, &set, SFD_CLOEXEC);
    if (signals < 0) ThrowErrno("signalfd");
    wake = eventfd(0, EFD_CLOEXEC);
    if (wake < 0) {
        // A constructor that throws gets no destructor call, so the descriptor already open is
        // closed here.
        close(signals);
        ThrowErrno("eventfd");
    }
}

StopSignals::~StopSignals()
{
    Close();
    close(wake);
    close(signals);
}

void StopSignals::Watch(std::function<void()> stop, std::function<void()> hangUp)
{
    Close();
    onStop = std::move(stop);
    onHangUp = std::move(hangUp);
    watcher = std::thread([this] { Run(); });
}

void StopSignals::Close()
{
    if (!watcher.joinable()) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = write(wake, &one, sizeof one);
    watcher.join();
    // The counter has to go back to zero: left at 1 it would keep wake readable, and the thread of
    // a later Watch would return on its first poll.
    std::uint64_t drained = 0;
    [[maybe_unused]] const auto drainedBytes = read(wake, &drained, sizeof drained);
}

void StopSignals::Run()
{
    pollfd fds[2] = {{signals, POLLIN, 0}, {wake, POLLIN, 0}};
    for (;;) {
        const int ready = poll(fds, 2, received ? kRepeatMilliseconds : -1);
        if (ready < 0 && errno != EINTR) return;
        if (fds[1].revents & POLLIN) return;
        if (fds[0].revents & POLLIN) {
            signalfd_siginfo info{};
            const bool read = ::read(signals, &info, sizeof info) == static_cast<ssize_t>(sizeof info);
            if (read && info.ssi_signo == SIGHUP) {
                if (onHangUp) onHangUp();
            } else if (read && !received) {
                received = static_cast<int>(info.ssi_signo);
            }
        }
        if (received) onStop();
    }
}

}  // namespace scored
