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

}  // namespace engine::sdl
