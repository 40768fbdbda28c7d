// synthetic_input.h: touches made by the program (input scripts, the simulated player, tests), pushed
// through the same input queue as a player's.
#pragma once

#include <optional>
#include <string>

#include "engine/math.h"

namespace engine {

class Engine;

/// Pushes a touch down (and, when `release`, up) at a point in reference units; `derived` marks a
/// touch the game makes from other input (see InputEvent::derived).
void TouchCanvasPoint(Engine& engine, Vec2 canvasPoint, bool press, bool release, bool derived = false);
/// The centre of an object's rect in reference units, or nothing when there is no such object.
std::optional<Vec2> ObjectCentre(Engine& engine, const std::string& name);
/// The centre of the first active, enabled button bound to `operation`.
std::optional<Vec2> ButtonCentre(Engine& engine, const std::string& operation);

}  // namespace engine
