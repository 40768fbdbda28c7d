// free_memory.h: handing memory that the C library keeps after a free back to the system, where the
// C library allows it (glibc); elsewhere these do nothing.
#pragma once

namespace engine::sdl {

/// After a burst of large frees (pictures decoded on workers, then made textures): returns the free
/// pages of every malloc arena to the system.
void ReleaseFreedMemory();

/// At start-up, before any thread: at most `arenas` malloc arenas, so the decoding workers share
/// memory instead of each keeping its own.
void LimitMallocArenas(int arenas);

/// At start-up, before any thread: every block of `bytes` or more is mapped on its own and unmapped at
/// its free. glibc would otherwise raise that size past each large block freed (a decoded picture), and
/// the next large blocks (textures, other pictures) would stay in the heap after their free.
void MapLargeBlocks(int bytes);

}  // namespace engine::sdl
