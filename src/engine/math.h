// math.h: the small 2D vocabulary of the engine: vectors, colours and affine transforms.
#pragma once

#include <cmath>

namespace engine {

// Plain value types for 2D work, with functions to blend them and transforms to map points.
// Transforms are chained by multiplying, with the right-hand one applied first. Equality is exact,
// with no tolerance for rounding.
struct Vec2 {
    float x = 0;
    float y = 0;

    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2 a, Vec2 b) = default;
};

// t is not limited to 0 to 1: from 0 to 10, a t of 1.5 gives 15.
inline Vec2 Lerp(Vec2 a, Vec2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    friend bool operator==(const Color&, const Color&) = default;
};

inline Color Lerp(const Color& a, const Color& b, float t)
{
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

/// An axis-aligned rectangle: min corner and max corner.
struct Rect {
    Vec2 min;
    Vec2 max;

    float Width() const { return max.x - min.x; }
    float Height() const { return max.y - min.y; }
    Vec2 Center() const { return Lerp(min, max, 0.5f); }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    bool Overlaps(const Rect& o) const
    {
        // Strict, unlike Contains: rectangles that share only an edge do not overlap, though both
        // contain the points on it.
        return min.x < o.max.x && max.x > o.min.x && min.y < o.max.y && max.y > o.min.y;
    }
};

/// A 2D affine transform: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

    friend Affine operator*(const Affine& m, const Affine& n)  // m after n
    {
        // Translate by (10, 0) times Scale by (2, 2) takes (1, 1) to (12, 2); the other order
        // gives (22, 2).
        return {m.a * n.a + m.c * n.b, m.b * n.a + m.d * n.b,          m.a * n.c + m.c * n.d,
                m.b * n.c + m.d * n.d, m.a * n.tx + m.c * n.ty + m.tx, m.b * n.tx + m.d * n.ty + m.ty};
    }

    Affine Inverse() const
    {
        const float det = a * d - b * c;
        // A transform that flattens an axis, such as Scale with a 0, cannot be undone; the result
        // sends every point to the origin.
        if (det == 0) return {0, 0, 0, 0, 0, 0};
        const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        // The offset goes through the inverted matrix too: scale 2 with tx 10 gives ia 0.5 and a
        // new tx of -5, so 12 goes back to 1.
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }

    static Affine Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine Scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    static Affine RotateDegrees(float degrees)
    {
        const float r = degrees * 3.14159265358979f / 180.0f;
        const float cs = std::cos(r), sn = std::sin(r);
        // At 90 degrees (1, 0) goes to (0, 1), up to rounding: counterclockwise when y points up.
        return {cs, sn, -sn, cs, 0, 0};
    }
};

}  // namespace engine
