// shape_mesh.cpp: rectangles, rounded rectangles and ellipses as polygons.
#include "engine/sdl/shape_mesh.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {

namespace {

// Turns a rectangle into the corner points of a plain shape, listed counter-clockwise with y
// pointing up. Curves become a fixed number of straight segments, whatever the size. The outline
// is left open: its last point is not a repeat of the first, so whoever draws it has to join the
// two.
constexpr float kPi = 3.14159265358979f;
constexpr int kCornerSegments = 8;
constexpr int kEllipseSegments = 48;

}  // namespace

std::vector<Vec2> ShapeOutline(Image::Shape shape, const Rect& rect, float cornerRadius)
{
    const Vec2 c = rect.Center();
    const float hw = rect.Width() / 2, hh = rect.Height() / 2;
    std::vector<Vec2> points;
    switch (shape) {
    case Image::Shape::Rectangle:
        points = {rect.min, {rect.max.x, rect.min.y}, rect.max, {rect.min.x, rect.max.y}};
        break;
    case Image::Shape::Ellipse:
        points.reserve(kEllipseSegments);
        for (int i = 0; i < kEllipseSegments; ++i) {
            const float a = 2 * kPi * static_cast<float>(i) / kEllipseSegments;
            points.push_back({c.x + hw * std::cos(a), c.y + hh * std::sin(a)});
        }
        break;
    case Image::Shape::Rounded: {
        // A 100 x 40 rectangle asked for radius 30 gets 20, which turns its short ends into half
        // circles. The absolute values keep the upper bound from falling below zero, which
        // std::clamp requires.
        const float r = std::clamp(cornerRadius, 0.0f, std::min(std::abs(hw), std::abs(hh)));
        // Corner centres counter-clockwise from the bottom right, each sweeping a quarter turn.
        const Vec2 centres[] = {{rect.max.x - r, rect.min.y + r},
                                {rect.max.x - r, rect.max.y - r},
                                {rect.min.x + r, rect.max.y - r},
                                {rect.min.x + r, rect.min.y + r}};
        points.reserve(std::size_t{4} * (kCornerSegments + 1));
        for (int corner = 0; corner < 4; ++corner)
            for (int i = 0; i <= kCornerSegments; ++i) {
                // Corner 0 sweeps from -90 to 0 degrees, corner 1 from 0 to 90, and so on. Both
                // ends are included, giving nine points a corner; the straight sides are the gaps
                // between one arc's end and the next one's start.
                const float a =
                    kPi * (-0.5f + 0.5f * static_cast<float>(corner) + 0.5f * static_cast<float>(i) / kCornerSegments);
                points.push_back({centres[corner].x + r * std::cos(a), centres[corner].y + r * std::sin(a)});
            }
        break;
    }
    }
    return points;
}

}  // namespace engine::sdl
