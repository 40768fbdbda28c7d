// log.cpp: keeps lines and writes them in one go a frame; every live log is written out at exit and
// on a fatal or stopping signal, so nothing logged before a crash or a kill is lost.
#include "engine/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/data_folder.h"

namespace engine {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

/// Every live log, for the exit and signal handlers. The engine's logs live on the main thread.
constexpr std::size_t kMaxLogs = 16;
std::atomic<Log*> liveLogs[kMaxLogs];

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTERM, SIGINT, SIGHUP, SIGQUIT};
constexpr int kStopSignals[] = {SIGINT, SIGTERM};

void FlushAllFromSignal() noexcept
{
    for (auto& slot : liveLogs)
        if (Log* log = slot.load()) log->FlushFromSignal();
}

/// Writes data[from, size) to fd, advancing `done` as it goes.
void WriteFrom(int fd, const char* data, std::size_t size, std::atomic<std::size_t>& done) noexcept
{
    for (std::size_t at = done.load(); at < size; at = done.load()) {
        const ssize_t n = ::write(fd, data + at, size - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // a closed pipe or a full disk: the game goes on
        done.store(at + static_cast<std::size_t>(n));
    }
}

/// What each signal did before the log took it, to go on with after the lines are written.
struct sigaction previous[NSIG];

volatile std::sig_atomic_t handling = 0;

void OnFatalSignal(int signal, siginfo_t* info, void* context)
{
    if (!handling) {  // a fault while writing does not write again
        handling = 1;
        FlushAllFromSignal();
        handling = 0;
    }
    const struct sigaction& before = previous[signal];
    if (before.sa_flags & SA_SIGINFO) {
        before.sa_sigaction(signal, info, context);
        return;
    }
    if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN) {
        before.sa_handler(signal);
        return;
    }
    // The default action (a core dump, or the end of the process with the signal's status) follows.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void OnExit() { FlushAllFromSignal(); }

void InstallHandlersOnce()
{
    static const bool installed = [] {
        std::atexit(OnExit);
        for (int signal : kSignals) {
            sigaction(signal, nullptr, &previous[signal]);
            if (previous[signal].sa_handler == SIG_IGN) continue;  // the process chose not to hear it
            struct sigaction action {};
            action.sa_sigaction = OnFatalSignal;
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_SIGINFO | SA_NODEFER;
            sigaction(signal, &action, nullptr);
        }
        return true;
    }();
    (void)installed;
}

}  // namespace

void LeaveStopSignalsToTheWindow()
{
    for (int signal : kStopSignals) {
        struct sigaction current {};
        sigaction(signal, nullptr, &current);
        if ((current.sa_flags & SA_SIGINFO) && current.sa_sigaction == OnFatalSignal)
            sigaction(signal, &previous[signal], nullptr);
    }
}

Log::Log(const std::filesystem::path& file, bool echo) : path(file), echo(echo), buffer(new char[kBufferSize])
{
    OpenFile();
    InstallHandlersOnce();
    for (auto& slot : liveLogs) {
        Log* empty = nullptr;
        if (slot.compare_exchange_strong(empty, this)) break;
    }
}

Log::~Log()
{
    Flush();
    for (auto& slot : liveLogs) {
        Log* self = this;
        if (slot.compare_exchange_strong(self, nullptr)) break;
    }
    if (fd >= 0) ::close(fd);
}

void Log::OpenFile()
{
    if (path.empty()) return;
    StartAfreshWhenLarger(path, kMaxFileBytes);
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    struct stat info {};
    fileBytes = fd >= 0 && ::fstat(fd, &info) == 0 ? static_cast<std::uintmax_t>(info.st_size) : 0;
}

void Log::Line(std::string_view text)
{
    if (echo || fd >= 0) {
        const std::size_t size = text.size() + 1;
        if (kept.load() + size > kBufferSize) Flush();
        if (size > kBufferSize) {
            // Longer than the buffer: written at once, through a buffer of its own.
            std::string line(text);
            line += '\n';
            std::atomic<std::size_t> doneOut{0}, doneFile{0};
            if (echo) WriteFrom(STDOUT_FILENO, line.data(), line.size(), doneOut);
            if (fd >= 0) WriteFrom(fd, line.data(), line.size(), doneFile);
            fileBytes += doneFile.load();
        } else {
            const std::size_t at = kept.load();
            std::memcpy(buffer.get() + at, text.data(), text.size());
            buffer[at + text.size()] = '\n';
            kept.store(at + size);  // the line counts once it is whole
        }
    }
    if (copies) copies->emplace_back(text);
    for (auto& sink : sinks) sink(text);
}

void Log::Flush()
{
    const std::size_t size = kept.load();
    if (size == 0) return;
    if (echo) {
        std::fflush(stdout);  // what others wrote through stdio came first
        WriteFrom(STDOUT_FILENO, buffer.get(), size, toStdout);
    }
    if (fd >= 0) WriteFrom(fd, buffer.get(), size, toFile);
    fileBytes += toFile.load();
    // Emptied before the counts go back, so a signal in between writes nothing twice.
    kept.store(0);
    toStdout.store(0);
    toFile.store(0);
    lastFlush = std::chrono::steady_clock::now();
    // A long run's file goes to "<file>.1" once past the bound; a few times a run at most.
    if (fd >= 0 && fileBytes >= kMaxFileBytes) {
        ::close(fd);
        fd = -1;
        OpenFile();
    }
}

void Log::EndFrame()
{
    if (kept.load() == 0) return;
    // Frames that come faster than the interval read the clock less often, every second frame, then
    // every fourth, up to every 64th; a window's frames, slower than the interval, read it each frame.
    if (++framesUnchecked < framesBetweenChecks) return;
    framesUnchecked = 0;
    if (std::chrono::steady_clock::now() - lastFlush < kFlushInterval) {
        framesBetweenChecks = std::min(framesBetweenChecks * 2, kMaxFramesBetweenChecks);
        return;
    }
    framesBetweenChecks = 1;
    Flush();
}

void Log::FlushFromSignal() noexcept
{
    const std::size_t size = kept.load();
    if (echo) WriteFrom(STDOUT_FILENO, buffer.get(), size, toStdout);
    if (fd >= 0) WriteFrom(fd, buffer.get(), size, toFile);
    kept.store(0);
    toStdout.store(0);
    toFile.store(0);
}

void Log::AddSink(std::function<void(std::string_view)> sink) { sinks.push_back(std::move(sink)); }

}  // namespace engine
