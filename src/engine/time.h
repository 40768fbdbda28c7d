// time.h: the frame's clocks, sampled once a frame; every wait reads these, never the OS clock.
#pragma once

namespace engine {

struct Time {
    /// Game seconds this frame: the real frame time (clamped) times `timeScale`.
    double deltaTime = 0;
    /// Real seconds this frame, clamped; not affected by the time scale.
    double unscaledDeltaTime = 0;
    /// Game seconds since start; stands still while `timeScale` is 0.
    double gameTime = 0;
    /// Real seconds since start.
    double realTime = 0;
    /// 1 plays, 0 freezes game-time waits, clips and skeletons. Kept across screen loads.
    float timeScale = 1;
    /// Frames run since start.
    long frameCount = 0;
};

/// Waits end when their clock reaches the end within this tolerance, so 240 steps of 1/60 make 4 s.
inline constexpr double kTimeTolerance = 1e-6;

}  // namespace engine
