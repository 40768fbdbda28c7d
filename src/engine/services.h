// services.h: the hook by which outside services (HTTP, games service, ads) are pumped once a frame.
#pragma once

namespace engine {

class FrameService {
public:
    virtual ~FrameService() = default;
    /// Runs completions that have arrived; called once a frame on the main thread.
    virtual void Pump() = 0;
    /// The loaded screen is about to be discarded: drop callbacks that would reach it.
    virtual void OnScreenUnload() {}
};

}  // namespace engine
