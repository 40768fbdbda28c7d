// opening_count.h: what survival and levels show and play while their opening count runs down: the
// number with its tick, then the beep, an empty text and the pause button moved to its corner.
#pragma once

#include "engine/resources.h"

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
    /// Finds the countdown text, the pause button and the controller's own audio source, and loads
    /// the two sounds; call from the controller's creation routine.
    void Find(const engine::Behaviour& controller, engine::Resources& resources, const engine::Settings& settings);

    /// Shows `value` as a whole number and plays its tick (when sound is on).
    void Show(float value) const;
    /// The count met zero: the beep, the text emptied, the pause button to its corner.
    void Finish() const;

private:
    const engine::Settings* settings = nullptr;
    engine::Text* text = nullptr;
    engine::ClipPlayer* pulse = nullptr;
    engine::GameObject* pauseButton = nullptr;
    engine::AudioSource* audio = nullptr;
    engine::SoundClip counterSound;
    engine::SoundClip beepSound;
};

}  // namespace game
