// opening_count.h: the count that opens a battle, one timeline for survival, levels and the lessons:
// the number with its tick at each step, then the beep, an empty text and the pause button moved to
// its corner (a lesson counts in silence), and whatever the controller adds at each step and at zero.
#pragma once

#include "engine/resources.h"
#include "engine/sequence.h"

namespace engine {
class AudioSource;
class Behaviour;
class ClipPlayer;
class GameObject;
class Resources;
class Settings;
class Text;
}  // namespace engine

namespace game {

class OpeningCount {
public:
    /// What a controller adds to its count.
    class Events {
    public:
        /// A step of 1 has just been counted; `left` is what remains.
        virtual void OnCountStep(float /*left*/) {}
        /// The count met zero (after the beep, when the count shows).
        virtual void OnCountZero() {}

    protected:
        ~Events() = default;
    };

    /// A count that shows: finds the countdown text, the pause button and the controller's own audio
    /// source, and loads the two sounds; call from the controller's creation routine. `current` is the
    /// controller's countdown value and `events` (may be null) its additions: both outlive the count.
    void Find(const engine::Behaviour& controller, engine::Resources& resources, const engine::Settings& settings,
              float& current, Events* events = nullptr);
    /// A count that shows nothing and plays nothing, with the same `current` and `events`.
    void Silent(float& current, Events& events);

    /// Counts `countdownValue` down in steps of 1 game second, in the controller's one countdown
    /// value: a second count started beside the first takes it over. At exactly 0 the count ends as
    /// the header says; a value that misses 0 ends without acting. Await it or start it.
    engine::Sequence Run(float countdownValue);

private:
    /// Shows `value` as a whole number and plays its tick (when sound is on).
    void Show(float value) const;
    /// The count met zero: the beep, the text emptied, the pause button to its corner.
    void Finish() const;

    float* current = nullptr;
    Events* events = nullptr;
    bool shows = false;
    const engine::Settings* settings = nullptr;
    engine::Text* text = nullptr;
    engine::ClipPlayer* pulse = nullptr;
    engine::GameObject* pauseButton = nullptr;
    engine::AudioSource* audio = nullptr;
    engine::SoundClip counterSound;
    engine::SoundClip beepSound;
};

}  // namespace game
