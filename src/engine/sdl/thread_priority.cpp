// thread_priority.cpp: a worker's priority lowered through the nice value, on Linux and Android.
#include "engine/sdl/thread_priority.h"

#if defined(__linux__)  // Android's kernel too
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#endif

namespace engine::sdl {

#if defined(__linux__)
namespace {
// Nice steps above the thread's own: a lowered thread sharing a core with a frame's gets about a tenth
// of it. The most nice allows is 19.
constexpr int kBackgroundSteps = 10;
constexpr int kLeastPriority = 19;
}  // namespace

void LowerThisThreadsPriority()
{
    // On Linux a nice value belongs to a thread, named by its kernel id.
    const auto thread = static_cast<id_t>(syscall(SYS_gettid));
    errno = 0;
    const int now = getpriority(PRIO_PROCESS, thread);
    if (now == -1 && errno != 0) return;
    // Raising the value never needs a privilege; should it fail, the work runs as it was.
    setpriority(PRIO_PROCESS, thread, std::min(now + kBackgroundSteps, kLeastPriority));
}
#else
void LowerThisThreadsPriority() {}
#endif

}  // namespace engine::sdl
