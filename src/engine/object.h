// object.h: a screen object: name, active flag, parent and ordered children, rect transform, components.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/bits.h"
#include "engine/component.h"
#include "engine/math.h"

namespace engine {

/// Where an object sits in its parent's rect, in reference units (the canvas is 1920 x 1080, y up).
struct RectTransform {
    /// Anchor corners on the parent's rect, 0..1 each way; equal corners anchor to one point.
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    /// The pivot's offset from the anchor point, in reference units.
    Vec2 anchoredPosition;
    /// The size, added to the anchored area's size (for a point anchor, the size itself).
    Vec2 sizeDelta{100, 100};
    /// The point of the rect that the position places and that rotation turns about, 0..1 each way.
    Vec2 pivot{0.5f, 0.5f};
    /// Degrees about z, counter-clockwise.
    float rotation = 0;
    /// Degrees about y: 0, or 180 to mirror the object left to right.
    float rotationY = 0;
    Vec2 scale{1, 1};
};

class Screen;

class GameObject {
public:
    GameObject(std::string name, Screen& screen);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    /// Where the object sits, to read. It is written only through `SetRect` and the setters below,
    /// which mark where it changed: the object's layout and its descendants' are then worked out
    /// again when next asked for, and until then a layout, a raycast or the visibility check reads
    /// one flag instead of comparing rects up the hierarchy.
    const RectTransform& rect = transform;

    /// Each setter counts a change at every write, the same bits too (a clip writes what moves, so a
    /// compare would cost more than it saves); `SetRect` counts only the parts whose bits differ.
    void SetRect(const RectTransform& value);
    void SetAnchoredPosition(Vec2 position)
    {
        transform.anchoredPosition = position;
        Moved();
    }
    void SetAnchoredX(float x) { SetAnchoredPosition({x, transform.anchoredPosition.y}); }
    void SetAnchoredY(float y) { SetAnchoredPosition({transform.anchoredPosition.x, y}); }
    /// Degrees about z, counter-clockwise.
    void SetRotation(float degrees) { SetLocal(transform.rotation, degrees); }
    /// Degrees about y: 0, or 180 to mirror.
    void SetRotationY(float degrees) { SetLocal(transform.rotationY, degrees); }
    void SetScale(Vec2 scale) { SetLocal(transform.scale, scale); }

    /// The object's own flag: an inactive object hides itself and its children.
    bool IsActive() const { return active; }
    void SetActive(bool value);

    Screen& GetScreen() const { return *screen; }
    GameObject* Parent() const { return parent; }
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return children; }
    /// The child at `index`, or null when there is none.
    GameObject* Child(std::size_t index) const;
    GameObject& AddChild(std::unique_ptr<GameObject> child);

    /// Active itself and every ancestor active. Remembered until the screen counts a change of the
    /// flag of an object with children, or of a parent (`Screen::Activity`), a few times a second at
    /// most; a leaf's change of its own flag forgets its own answer only.
    bool ActiveInHierarchy() const { return activeAsOf == *activity ? activeInHierarchy : CheckActive(); }

    /// The first component that is a T, or null. Found once per type and remembered: components
    /// are only added while a screen is built, so a frame's lookups cost a short scan, no cast.
    template <class T>
    T* Get() const
    {
        const void* key = &TypeKey<T>;
        for (const FoundComponent& f : found)
            if (f.type == key) return static_cast<T*>(f.component);
        T* first = nullptr;
        for (const auto& c : components)
            if ((first = dynamic_cast<T*>(c.get()))) break;
        found.push_back({key, first});
        return first;
    }
    template <class T>
    std::vector<T*> GetAll() const
    {
        std::vector<T*> found;
        for (const auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
        return found;
    }
    template <class T>
    T& Add(std::unique_ptr<T> component)
    {
        T& ref = *component;
        AddComponent(std::move(component));
        return ref;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    /// The rect in the object's own space: the pivot at the origin.
    Rect LocalRect() const;
    /// Object space to canvas space (reference units, origin at the centre).
    Affine CanvasMatrix() const;
    /// The rect's centre in canvas space (`CanvasMatrix().Apply(LocalRect().Center())`).
    Vec2 CanvasCentre() const;
    /// The bounds of the rect in canvas space.
    Rect CanvasBounds() const;
    /// What `BoundsOverlap` last worked out exactly; its caller keeps one for each object and area it
    /// asks about.
    struct BoundsMark {
        bool answer = false;           // the exact answer, which holds all through `positions`
        std::uint64_t answeredAt = 0;  // the rect's version at the last answer
        std::uint64_t frameVersion = 0, localVersion = 0;
        std::uint64_t parentVersion = 0;  // 0 before the first answer: a layout's version is never 0
        Rect positions;  // the anchored positions, this side of each edge, where the answer cannot change
        // How far the bounds move for a unit move of the position, from the parent's matrix: kept
        // while the parent's layout stays (`parentVersion`).
        float ax = 0, cx = 0, by = 0, dd = 0;
        float scale = 0, shift = 0;  // the matrix's largest factor (at least 1), and translation
    };
    /// Whether `CanvasBounds()` overlaps `area`: the same answer, found without laying the object out
    /// while it has only moved so little since `mark` that the answer is sure (a climbing ninja).
    bool BoundsOverlap(const Rect& area, BoundsMark& mark) const
    {
        // Under a parent laid out as at the mark, with only its position changed, the answer holds
        // while the position stays within the marked ones (a rect not written since holds it too).
        if (parent && parent->LayoutHolds() && parent->layout.version == mark.parentVersion) {
            if (mark.answeredAt == rectVersion) return mark.answer;
            const Vec2 p = transform.anchoredPosition;
            const Rect& in = mark.positions;
            // Written so that a NaN answers no, and the exact path runs.
            if (mark.frameVersion == frameVersion && mark.localVersion == localVersion && p.x > in.min.x &&
                p.x < in.max.x && p.y > in.min.y && p.y < in.max.y) {
                mark.answeredAt = rectVersion;
                return mark.answer;
            }
        }
        return MarkBounds(area, mark);
    }
    /// The canvas centre an object had when its rects, from its root down, were `fromRoot` and the
    /// view was `view`: the sums of its layout, for a place remembered without laying it out.
    static Vec2 CanvasCentreOf(std::span<const RectTransform> fromRoot, const Rect& view);
    /// Whether a canvas point lies on the object's rect (turned, scaled and mirrored as drawn).
    bool Contains(Vec2 canvasPoint) const
    {
        // Most asks meet a layout that holds with its inverse worked out: the raycast's some forty a look.
        if (LayoutHolds() && layout.hasInverse) return layout.own.Contains(layout.inverse.Apply(canvasPoint));
        return ContainsLaidOut(canvasPoint);
    }
    /// The pivot in world units (reference units / 108).
    Vec2 WorldPosition() const;

private:
    template <class T>
    static constexpr char TypeKey = 0;  // its address names T
    struct FoundComponent {
        const void* type;
        void* component;  // a T*, or null when the object has none
    };

    /// The layout last computed, and what it was computed from: it holds until the object's rect or
    /// an ancestor's changes (`holds` is cleared then) and, for a root, while the view stays.
    struct Layout {
        bool holds = false;
        std::uint64_t rectVersion = 0, frameVersion = 0, localVersion = 0;  // the rect's, as laid out
        Rect parentRect;                // for a root: the view it was laid out in (the window may change shape)
        std::uint64_t viewVersion = 0;  // the count of the screen's sizes it was laid out at
        std::uint64_t version = 0;      // 0: not computed yet; grows with each new layout
        Affine matrix;                  // object space to canvas space
        Rect own;                       // the rect in the object's own space
        Vec2 anchorPoint;               // the parts the matrix is made of
        Affine local;
        Affine toParent;
        bool hasInverse = false;
        Affine inverse;
        bool hasBounds = false;
        Rect bounds;
    };

    template <class T>
    void SetLocal(T& part, const T& value)
    {
        part = value;
        ++localVersion;
        Moved();
    }
    /// Counts a change of the rect: the layouts of the object and its descendants no longer hold.
    void Moved()
    {
        ++rectVersion;
        if (layout.holds) ForgetLayout();
    }
    /// Clears `holds` here and below, down to the layouts already cleared: a cleared layout's
    /// descendants are cleared too, since a layout is only worked out under its parent's.
    void ForgetLayout() const;
    void AddComponent(std::unique_ptr<Component> component);
    bool CheckActive() const;
    /// Whether the kept layout is the one the rects give now. The roots' parent rect is the view, which
    /// changes with the screen's size without a rect being written.
    bool LayoutHolds() const { return layout.holds && layout.viewVersion == *screenSizes; }
    /// The layout as the rects are now: the kept one while it holds, else worked out again.
    const Layout& LaidOut() const;
    /// Lays the object out again under its parent's layout: the slow path, kept apart so the check
    /// stays small.
    [[gnu::noinline]] const Layout& Relayout() const;
    /// Works `BoundsOverlap`'s answer out exactly and marks where it holds.
    [[gnu::noinline]] bool MarkBounds(const Rect& area, BoundsMark& mark) const;
    bool Inside(const Layout& laid, Vec2 canvasPoint) const;
    [[gnu::noinline]] bool ContainsLaidOut(Vec2 canvasPoint) const;

    RectTransform transform;
    /// Counted where the rect is written: `rectVersion` grows with any change, `frameVersion` with the
    /// anchors, size or pivot, `localVersion` with the turn, mirror or scale (so a move alone is known).
    std::uint64_t rectVersion = 1, frameVersion = 1, localVersion = 1;
    Screen* screen;
    bool active = true;
    mutable bool activeInHierarchy = false;
    mutable std::uint64_t activeAsOf = 0;  // the screen's activity count `activeInHierarchy` holds for
    const std::uint64_t* activity;         // the screen's count
    const std::uint64_t* screenSizes;      // the input's count of the screen's sizes
    GameObject* parent = nullptr;
    std::vector<std::unique_ptr<GameObject>> children;
    std::vector<std::unique_ptr<Component>> components;
    mutable Layout layout;
    mutable std::vector<FoundComponent> found;
};

/// Reference units per world unit: the view is 10 world units tall.
inline constexpr float kUnitsPerWorldUnit = 108.0f;
inline constexpr float kCanvasWidth = 1920.0f;
inline constexpr float kCanvasHeight = 1080.0f;
inline const Rect kCanvasRect{{-kCanvasWidth / 2, -kCanvasHeight / 2}, {kCanvasWidth / 2, kCanvasHeight / 2}};

}  // namespace engine
