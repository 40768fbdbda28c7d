// probe.h: the engine tests' behaviour: counts its frames and presses, records the operations that
// buttons and clip events call on it, and logs its creation and its end.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/sequence.h"
#include "engine/time.h"

namespace rgtest {

class Probe : public engine::Behaviour {
public:
    ~Probe() override;
    /// "load": a screen to ask for in the first frame; "clicks": take pointer clicks itself;
    /// "wander": step the object by a random offset every frame.
    void Configure(const nlohmann::json& fields) override;
    void Create() override;
    void Update() override;
    void OnPointerClick() override { ++Clicks; }
    bool ReceivesPointerClicks() const override { return takesClicks; }

    // Operations, by the same names.
    void Mark(const std::string& argument);
    void StopClip();
    void PlayClip(const std::string& clip);
    /// "Object:Clip" plays the clip on that object's player; "Object" stops it.
    void PlayClipOn(const std::string& objectAndClip);
    void StopClipOn(const std::string& object);

    struct Marked {
        std::string argument;
        long frame;
        friend bool operator==(const Marked&, const Marked&) = default;
    };
    std::vector<Marked> Marks;
    /// Frames whose per-frame routine ran.
    int Updates = 0;
    /// Frames in which the primary pointer went down.
    int Presses = 0;
    int Clicks = 0;

private:
    std::string load;
    bool takesClicks = false;
    bool wander = false;
    engine::Random random;
};

inline void PrintTo(const Probe::Marked& m, std::ostream* out) { *out << m.argument << '@' << m.frame; }

void RegisterProbe(engine::BehaviourRegistry& registry);

/// Frame numbers at which a sequence ran its steps; `ended` turns true when its frame is destroyed.
struct SequenceLog {
    std::vector<long> steps;
    bool ended = false;
};

/// Logs the frame, waits `seconds` (real time when `realtime`), logs again; `repeats` times.
engine::Sequence Waiter(const engine::Time* time, std::shared_ptr<SequenceLog> log, double seconds, bool realtime,
                        int repeats = 1);

}  // namespace rgtest
