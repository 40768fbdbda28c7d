// sdl_task_test.cpp: a worker runs at the priority of what waits for its work.
#include "engine/sdl/sdl_task.h"

#include <gtest/gtest.h>

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#endif

namespace engine::sdl {
namespace {

#if defined(__linux__)
int NiceOfThisThread()
{
    errno = 0;
    return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
}
#endif

TEST(SdlTask, BackgroundWorkGivesWayToTheFramesAndFrameWorkDoesNot)
{
#if defined(__linux__)
    const int mine = NiceOfThisThread();
    SdlTask<int> frame(&NiceOfThisThread, WorkPriority::Frame);
    SdlTask<int> background(&NiceOfThisThread, WorkPriority::Background);
    SdlTask<int> unnamed(&NiceOfThisThread);
    EXPECT_EQ(frame.Take(), mine);
    EXPECT_EQ(unnamed.Take(), mine);  // a frame's, unless said otherwise
    EXPECT_EQ(background.Take(), std::min(mine + 10, 19));
    EXPECT_EQ(NiceOfThisThread(), mine);  // the thread that asked keeps its own
#else
    GTEST_SKIP() << "thread priorities are Linux's here";
#endif
}

}  // namespace
}  // namespace engine::sdl
