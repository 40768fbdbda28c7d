// input.h: platform events queued by a backend, turned once a frame into touches, mouse and keys.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// Positions are in screen pixels, origin at the bottom left, y up.
struct Touch {
    int fingerId = 0;
    Vec2 position;
    TouchPhase phase = TouchPhase::Began;
};

/// One platform event, as a backend or an input script reports it.
struct InputEvent {
    enum class Kind { TouchDown, TouchMove, TouchUp, MouseDown, MouseMove, MouseUp, KeyDown } kind;
    int fingerId = 0;  // touches
    Vec2 position;     // touches and mouse, screen pixels
    std::string key;   // KeyDown: "Escape", "Space", "F11", ...
    /// Made by the game from other input (a key's tap): a replay of that input makes it again, so a
    /// recording leaves it out.
    bool derived = false;
};

class Input {
public:
    /// Queues an event for the next frame. Safe to call at any time on the main thread.
    void Push(InputEvent event);

    /// Turns the queued events into this frame's state. A press and a release queued for the same
    /// frame still count as a press in that frame; the release shows in the next one. A pointer
    /// pressed again before its release has shown keeps that press for a later frame.
    void BeginFrame();
    /// Forgets every queued event and every pointer or key held: a fresh start (the screen size stays).
    void Reset()
    {
        queue.clear();
        touches.clear();
        pendingEnds.clear();
        mouseWentDown = mouseWentUp = mouseHeld = mouseUpPending = false;
        keysDown.clear();
        primaryDown.reset();
        primaryUp.reset();
    }
    /// The events queued for the next frame, in order.
    const std::vector<InputEvent>& Queued() const { return queue; }

    const std::vector<Touch>& Touches() const { return touches; }
    bool MouseButtonDown() const { return mouseWentDown; }
    bool MouseButtonUp() const { return mouseWentUp; }
    bool MouseButtonHeld() const { return mouseHeld; }
    Vec2 MousePosition() const { return mousePosition; }
    /// Asked for many keys every frame: most frames no key went down at all.
    bool KeyDown(std::string_view name) const { return !keysDown.empty() && keysDown.contains(name); }
    /// Whether any key went down in this frame.
    bool AnyKeyDown() const { return !keysDown.empty(); }

    /// The primary pointer's position when it went down in this frame: the first touch, else the
    /// left mouse button.
    std::optional<Vec2> PrimaryPointerDown() const { return primaryDown; }
    /// The primary pointer's position when it was released in this frame.
    std::optional<Vec2> PrimaryPointerUp() const { return primaryUp; }

    void SetScreenSize(int width, int height)
    {
        if (width == screenWidth && height == screenHeight) return;
        screenWidth = width;
        screenHeight = height;
        ++screenSizes;
    }
    /// Grows each time the screen's size changes: the root objects' layouts hold while it stays.
    const std::uint64_t& ScreenSizes() const { return screenSizes; }
    int ScreenWidth() const { return screenWidth; }
    int ScreenHeight() const { return screenHeight; }

private:
    /// The queued events turned into this frame's state: apart, as most frames bring none.
    [[gnu::noinline]] void TakeQueued();

    std::uint64_t screenSizes = 1;
    std::vector<InputEvent> queue;
    std::vector<Touch> touches;
    std::vector<Touch> pendingEnds;  // touches whose release waits for the next frame
    bool mouseWentDown = false;
    bool mouseWentUp = false;
    bool mouseHeld = false;
    bool mouseUpPending = false;
    Vec2 mousePosition;
    std::set<std::string, std::less<>> keysDown;
    // Worked out once at the frame's start: the engine, the hit boxes and the bot each ask.
    std::optional<Vec2> primaryDown;
    std::optional<Vec2> primaryUp;
    int screenWidth = 1920;
    int screenHeight = 1080;
};

}  // namespace engine
