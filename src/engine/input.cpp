// input.cpp: folds the event queue into per-frame phases.
#include "engine/input.h"

#include <algorithm>
#include <iterator>

namespace engine {

namespace {

// Events pile up in a queue, and BeginFrame turns them into one frame's state: touches with
// phases, mouse flags and the keys that went down. It first ages the previous frame's state, then
// applies the events in order, holding back a release or a repeated press so that each shows in a
// frame of its own. The primary pointer queries only read that state, so they belong after
// BeginFrame.
bool IsTouch(InputEvent::Kind kind)
{
    return kind == InputEvent::Kind::TouchDown || kind == InputEvent::Kind::TouchMove ||
           kind == InputEvent::Kind::TouchUp;
}

}  // namespace

void Input::Push(InputEvent event) { queue.push_back(std::move(event)); }

void Input::BeginFrame()
{
    // Touches that ended last frame leave; the others stand still unless an event moves them. (Most
    // frames have none: the search's set-up alone cost more than the rest.)
    if (!touches.empty()) {
        std::erase_if(touches,
                      [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
        for (auto& t : touches) t.phase = TouchPhase::Stationary;
        for (auto& ended : pendingEnds) {
            for (auto& t : touches)
                if (t.fingerId == ended.fingerId) t = ended;
        }
    }
    pendingEnds.clear();

    mouseWentDown = false;
    mouseWentUp = false;
    if (mouseUpPending) {
        mouseHeld = false;
        mouseWentUp = true;
        mouseUpPending = false;
    }
    if (!keysDown.empty()) keysDown.clear();  // a set's clear walks its tree even when empty
    if (!queue.empty()) TakeQueued();         // most frames nothing came
    primaryDown.reset();
    primaryUp.reset();
    if (!touches.empty()) {
        const Touch& first = touches.front();
        if (first.phase == TouchPhase::Began) primaryDown = first.position;
        if (first.phase == TouchPhase::Ended || first.phase == TouchPhase::Canceled) primaryUp = first.position;
    } else {
        if (mouseWentDown) primaryDown = mousePosition;
        if (mouseWentUp) primaryUp = mousePosition;
    }
}

void Input::TakeQueued()
{
    // A pointer pressed again before its release has shown waits a frame, so quick taps each count;
    // its later events wait with it, in order.
    std::vector<InputEvent> later;
    std::set<int> waitingFingers;
    bool mouseWaits = false;
    for (auto& e : queue) {
        auto touch =
            std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == e.fingerId; });
        if (IsTouch(e.kind)) {
            const bool ending = (touch != touches.end() &&
                                 (touch->phase == TouchPhase::Ended || touch->phase == TouchPhase::Canceled)) ||
                                std::any_of(pendingEnds.begin(), pendingEnds.end(),
                                            [&](const Touch& t) { return t.fingerId == e.fingerId; });
            if (waitingFingers.contains(e.fingerId) || (e.kind == InputEvent::Kind::TouchDown && ending)) {
                waitingFingers.insert(e.fingerId);
                later.push_back(std::move(e));
                continue;
            }
        } else if (e.kind != InputEvent::Kind::KeyDown) {
            if (mouseWaits || (e.kind == InputEvent::Kind::MouseDown && (mouseWentUp || mouseUpPending))) {
                mouseWaits = true;
                later.push_back(std::move(e));
                continue;
            }
        }
        switch (e.kind) {
        case InputEvent::Kind::TouchDown:
            if (touch == touches.end()) touches.push_back({e.fingerId, e.position, TouchPhase::Began});
            break;
        case InputEvent::Kind::TouchMove:
            if (touch != touches.end()) {
                touch->position = e.position;
                if (touch->phase != TouchPhase::Began) touch->phase = TouchPhase::Moved;
            }
            break;
        case InputEvent::Kind::TouchUp:
            if (touch == touches.end()) break;
            if (touch->phase == TouchPhase::Began)  // pressed and released in one frame: end next frame
                pendingEnds.push_back({e.fingerId, e.position, TouchPhase::Ended});
            else
                *touch = {e.fingerId, e.position, TouchPhase::Ended};
            break;
        case InputEvent::Kind::MouseDown:
            mousePosition = e.position;
            if (!mouseHeld) mouseWentDown = true;
            mouseHeld = true;
            break;
        case InputEvent::Kind::MouseMove: mousePosition = e.position; break;
        case InputEvent::Kind::MouseUp:
            mousePosition = e.position;
            if (mouseWentDown)
                mouseUpPending = true;  // the press still counts in this frame
            else if (mouseHeld) {
                mouseHeld = false;
                mouseWentUp = true;
            }
            break;
        case InputEvent::Kind::KeyDown: keysDown.insert(e.key); break;
        }
    }
    // The queue keeps its room for the next frame's events, which then need no allocation.
    queue.clear();
    std::move(later.begin(), later.end(), std::back_inserter(queue));
}

}  // namespace engine
