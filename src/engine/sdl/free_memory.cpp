// free_memory.cpp: malloc_trim, M_ARENA_MAX and M_MMAP_THRESHOLD on glibc; nothing on other C libraries (Android's).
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

void MapLargeBlocks([[maybe_unused]] int bytes)
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, bytes);  // a threshold set is kept: glibc no longer moves it
#endif
}

}  // namespace engine::sdl
