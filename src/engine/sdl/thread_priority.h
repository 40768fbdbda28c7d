// thread_priority.h: work that no frame waits for runs below the frames' threads, where the platform
// lets a thread do so; a busy machine then gives its cores to the frames first.
#pragma once

namespace engine::sdl {

/// How much a frame depends on a worker's work.
enum class WorkPriority {
    /// A frame waits for it (a screen's first pictures and texts): as urgent as the frame itself. A
    /// lowered thread on a machine with no core to spare would hold the frame back for long: at 24
    /// busy processes on 15 cores, the first frame came 2.3x later with its decoding lowered by 10.
    Frame,
    /// No frame waits for it (sounds, which play once they are read): lowered.
    Background,
};

/// Lowers the calling thread's priority for the rest of its life; it is not raised again (that
/// takes a privilege a game does not have). Linux and Android: the thread's nice value a few steps
/// up (the thread's own, not the process's). Elsewhere (the browser's workers): nothing.
void LowerThisThreadsPriority();

}  // namespace engine::sdl
