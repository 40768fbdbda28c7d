// components.h: the built-in components for pictures, texts, buttons and sound.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/resources.h"

namespace engine {

/// A picture filling the object's rect, or a plain shape when there is no picture.
class Image : public Component {
public:
    enum class Shape { Rectangle, Rounded, Ellipse };

    Sprite sprite;
    Color color;
    Shape shape = Shape::Rectangle;
    /// Corner radius of a rounded shape, reference units.
    float cornerRadius = 16;
    /// Found by the UI raycast (hit boxes are transparent images that accept raycasts).
    bool raycastTarget = true;
    const bool* RaycastTarget() const override { return &raycastTarget; }
};

/// A line or lines of text drawn in the object's rect, centred on it upright.
class Text : public Component {
public:
    enum class Align { Left, Center, Right };

    std::string text;
    /// Reference units.
    float fontSize = 48;
    Color color;
    Align align = Align::Center;
    /// A font under assets/fonts/; empty picks the game's font.
    std::string font;
    /// Lines break at spaces where they would run past the rect's width.
    bool wrap = true;
    /// A text too big for its rect is drawn smaller until it fits (down to a quarter of its size).
    bool shrinkToFit = false;
    bool raycastTarget = false;
    const bool* RaycastTarget() const override { return &raycastTarget; }
};

/// A click on the object (press and release over it) calls a named operation on a named object.
class Button : public Component {
public:
    std::string target;
    std::string operation;
    /// Passed to operations that take one argument.
    std::string argument;
    bool interactable = true;
    bool TakesClicks() const override { return interactable; }

    /// Calls the operation; logs and does nothing when the target or operation is missing.
    void Click();
};

/// Plays its clip, or one-shot clips, through the engine's audio device.
class AudioSource : public Component {
public:
    ~AudioSource() override;

    SoundClip clip;
    bool loop = false;
    float volume = 1;
    bool playOnStart = false;

    /// Starts `clip` over, stopping what this source played before.
    void Play();
    void Stop();
    bool IsPlaying() const;
    /// Plays `sound` once beside whatever is playing.
    void PlayOneShot(const SoundClip& sound);

private:
    int voice = 0;
};

}  // namespace engine
