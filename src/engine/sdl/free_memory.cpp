// free_memory.cpp: malloc_trim and M_ARENA_MAX on glibc; nothing on other C libraries (Android's).
#include "engine/sdl/free_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine::sdl {

void ReleaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void LimitMallocArenas([[maybe_unused]] int arenas)
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, arenas);
#endif
}

}  // namespace engine::sdl
