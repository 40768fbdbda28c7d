// object.cpp: hierarchy and the rect transform's anchored layout.
#include "engine/object.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "engine/bits.h"
#include "engine/engine.h"
#include "engine/screen.h"

namespace engine {

GameObject::GameObject(std::string name, Screen& screen)
    : name(std::move(name))
    , screen(&screen)
    , activity(&screen.Activity())
    , screenSizes(&screen.GetEngine().GetInput().ScreenSizes())
{
}

GameObject* GameObject::Child(std::size_t index) const
{
    return index < children.size() ? children[index].get() : nullptr;
}

GameObject& GameObject::AddChild(std::unique_ptr<GameObject> child)
{
    child->parent = this;
    child->ForgetLayout();  // laid out as a root, or under another parent
    screen->CountActivityChange();
    children.push_back(std::move(child));
    return *children.back();
}

void GameObject::AddComponent(std::unique_ptr<Component> component)
{
    component->owner = this;
    component->screen = screen;
    components.push_back(std::move(component));
    found.clear();
}

void GameObject::SetRect(const RectTransform& value)
{
    const RectTransform& was = transform;
    const bool sameFrame = SameBits(was.anchorMin, value.anchorMin) && SameBits(was.anchorMax, value.anchorMax) &&
                           SameBits(was.sizeDelta, value.sizeDelta) && SameBits(was.pivot, value.pivot);
    const bool sameLocal = SameBits(was.rotation, value.rotation) && SameBits(was.rotationY, value.rotationY) &&
                           SameBits(was.scale, value.scale);
    if (sameFrame && sameLocal && SameBits(was.anchoredPosition, value.anchoredPosition)) return;
    transform = value;
    if (!sameFrame) ++frameVersion;
    if (!sameLocal) ++localVersion;
    Moved();
}

void GameObject::ForgetLayout() const
{
    layout.holds = false;
    for (const auto& child : children)
        if (child->layout.holds) child->ForgetLayout();
}

void GameObject::SetActive(bool value)
{
    if (value == active) return;
    active = value;
    // A leaf's flag (a floating number shown or done) changes its own answer alone: only it asks
    // again (the count never is 0), and every other object keeps what it found.
    if (children.empty())
        activeAsOf = 0;
    else
        screen->CountActivityChange();
}

bool GameObject::CheckActive() const
{
    activeInHierarchy = active && (!parent || parent->ActiveInHierarchy());
    activeAsOf = *activity;
    return activeInHierarchy;
}

namespace {

/// The rect of `rect` in its own space, given its parent's rect.
Rect OwnRect(const RectTransform& rect, const Rect& parent)
{
    const float w = parent.Width() * (rect.anchorMax.x - rect.anchorMin.x) + rect.sizeDelta.x;
    const float h = parent.Height() * (rect.anchorMax.y - rect.anchorMin.y) + rect.sizeDelta.y;
    return {{-rect.pivot.x * w, -rect.pivot.y * h}, {(1 - rect.pivot.x) * w, (1 - rect.pivot.y) * h}};
}

/// The point of the parent's rect that the anchors and the pivot place the object at, before its position.
Vec2 AnchorPoint(const RectTransform& rect, const Rect& parent)
{
    const Vec2 areaMin{Lerp(parent.min.x, parent.max.x, rect.anchorMin.x),
                       Lerp(parent.min.y, parent.max.y, rect.anchorMin.y)};
    const Vec2 areaMax{Lerp(parent.min.x, parent.max.x, rect.anchorMax.x),
                       Lerp(parent.min.y, parent.max.y, rect.anchorMax.y)};
    return {Lerp(areaMin.x, areaMax.x, rect.pivot.x), Lerp(areaMin.y, areaMax.y, rect.pivot.y)};
}

/// The object's scale, mirror and turn about its pivot.
Affine Local(const RectTransform& rect)
{
    const bool mirrored = std::abs(rect.rotationY) > 90.0f && std::abs(rect.rotationY) < 270.0f;
    Affine local = Affine::Scale({mirrored ? -rect.scale.x : rect.scale.x, rect.scale.y});
    if (rect.rotation != 0) local = Affine::RotateDegrees(rect.rotation) * local;
    return local;
}

/// Own space to the parent's space.
Affine ToParent(Vec2 anchorPoint, Vec2 anchoredPosition, const Affine& local)
{
    return Affine::Translate(anchorPoint + anchoredPosition) * local;
}

}  // namespace

// Inline: every ask of a layout starts here, most of them answered by the flag.
inline const GameObject::Layout& GameObject::LaidOut() const { return LayoutHolds() ? layout : Relayout(); }

const GameObject::Layout& GameObject::Relayout() const
{
    const Layout* above = parent ? &parent->LaidOut() : nullptr;
    const Engine& engine = screen->GetEngine();
    const Rect parentRect = above ? above->own : engine.ViewRect();
    // Each part is worked out again only when what it is made of changed, by the same sums, so the
    // result is the one a full layout gives: a moving object or a child of one redoes the least.
    const bool fresh = layout.version == 0;
    const bool sameFrame = !fresh && layout.frameVersion == frameVersion && SameBits(layout.parentRect, parentRect);
    const bool sameLocal = !fresh && layout.localVersion == localVersion;
    const bool samePlace = sameFrame && sameLocal && layout.rectVersion == rectVersion;
    const Rect own = sameFrame ? layout.own : OwnRect(transform, parentRect);
    if (!sameFrame) layout.anchorPoint = AnchorPoint(transform, parentRect);
    if (!sameLocal) layout.local = Local(transform);
    if (!samePlace) layout.toParent = ToParent(layout.anchorPoint, transform.anchoredPosition, layout.local);
    const Affine matrix = (above ? above->matrix : Affine{}) * layout.toParent;
    layout.rectVersion = rectVersion;
    layout.frameVersion = frameVersion;
    layout.localVersion = localVersion;
    layout.parentRect = parentRect;
    layout.viewVersion = *screenSizes;
    layout.holds = true;
    // A layout is worked out again only after a write above it or a new screen size, so it has nearly
    // always moved: a new version without comparing (the children's layouts were forgotten already,
    // or hold for another screen size).
    ++layout.version;
    layout.own = own;
    layout.matrix = matrix;
    layout.hasInverse = false;
    layout.hasBounds = false;
    return layout;
}

bool GameObject::Inside(const Layout& laid, Vec2 canvasPoint) const
{
    if (!laid.hasInverse) {
        layout.inverse = laid.matrix.Inverse();
        layout.hasInverse = true;
    }
    return laid.own.Contains(laid.inverse.Apply(canvasPoint));
}

Rect GameObject::LocalRect() const { return LaidOut().own; }

Affine GameObject::CanvasMatrix() const { return LaidOut().matrix; }

Vec2 GameObject::CanvasCentre() const
{
    const Layout& laid = LaidOut();
    return laid.matrix.Apply(laid.own.Center());
}

bool GameObject::ContainsLaidOut(Vec2 canvasPoint) const { return Inside(LaidOut(), canvasPoint); }

Rect GameObject::CanvasBounds() const
{
    const Layout& laid = LaidOut();
    if (laid.hasBounds) return laid.bounds;
    const Affine& m = laid.matrix;
    const Rect& r = laid.own;
    const Vec2 corners[] = {m.Apply(r.min), m.Apply({r.max.x, r.min.y}), m.Apply(r.max), m.Apply({r.min.x, r.max.y})};
    Rect bounds{corners[0], corners[0]};
    for (const Vec2& c : corners) {
        bounds.min = {std::min(bounds.min.x, c.x), std::min(bounds.min.y, c.y)};
        bounds.max = {std::max(bounds.max.x, c.x), std::max(bounds.max.y, c.y)};
    }
    layout.bounds = bounds;
    layout.hasBounds = true;
    return bounds;
}

bool GameObject::MarkBounds(const Rect& area, BoundsMark& mark) const
{
    const Rect b = CanvasBounds();
    const Vec2 p = transform.anchoredPosition;
    mark.answer = b.Overlaps(area);
    mark.answeredAt = rectVersion;
    mark.frameVersion = frameVersion;
    mark.localVersion = localVersion;
    mark.positions = {p, p};  // none: only this one, which answers again through `answeredAt`

    // A change of position by (dx, dy) moves the bounds by the parent's matrix times it: at most
    // ax|dx| + cx|dy| across and by|dx| + dd|dy| up, plus `slack` for the sums' rounding. The bounds'
    // sums have terms no larger than `size` (growing by `scale` with each unit the position moves); a
    // float rounds to 6e-8 of a term, and the slack is a thousandth of the largest.
    const std::uint64_t parentVersion = parent ? parent->layout.version : 0;
    if (parentVersion == 0 || parentVersion != mark.parentVersion) {
        const Affine m = parent ? parent->layout.matrix : Affine{};
        mark.scale = std::max({1.0f, std::abs(m.a), std::abs(m.b), std::abs(m.c), std::abs(m.d)});
        const float grow = 1e-3f * mark.scale;
        mark.ax = std::abs(m.a) + grow;
        mark.cx = std::abs(m.c) + grow;
        mark.by = std::abs(m.b) + grow;
        mark.dd = std::abs(m.d) + grow;
        mark.shift = std::max(std::abs(m.tx), std::abs(m.ty));
        mark.parentVersion = parentVersion;
    }
    const float scale = mark.scale, ax = mark.ax, cx = mark.cx, by = mark.by, dd = mark.dd;
    const Rect& own = layout.own;
    const float reach = std::abs(p.x) + std::abs(p.y) + std::abs(layout.anchorPoint.x) +
                        std::abs(layout.anchorPoint.y) +
                        std::max({std::abs(own.min.x), std::abs(own.max.x), std::abs(own.min.y), std::abs(own.max.y)}) *
                            std::max({1.0f, std::abs(transform.scale.x), std::abs(transform.scale.y)});
    const float size = std::max(
        {std::abs(b.min.x), std::abs(b.max.x), std::abs(b.min.y), std::abs(b.max.y), mark.shift, scale * reach});
    const float slack = 1 + 1e-3f * size;

    // The room, across and up, that the answer keeps: inside, to the nearer edge each way; outside, the
    // widest gap. The moves it allows are shared so that every limit holds.
    float roomX, roomY, hx, hy;
    if (mark.answer) {
        roomX = std::min(area.max.x - b.min.x, b.max.x - area.min.x) - slack;
        roomY = std::min(area.max.y - b.min.y, b.max.y - area.min.y) - slack;
        hx = roomX / ax;
        hy = roomY / dd;
    } else {
        const float gapX = std::max(b.min.x - area.max.x, area.min.x - b.max.x) - slack;
        const float gapY = std::max(b.min.y - area.max.y, area.min.y - b.max.y) - slack;
        if (gapX / ax >= gapY / dd) {  // a gap across: the moves up only share a sixteenth of it
            roomX = gapX;
            roomY = std::numeric_limits<float>::infinity();
            hx = gapX / ax;
            hy = gapX / (16 * cx);
        } else {
            roomX = std::numeric_limits<float>::infinity();
            roomY = gapY;
            hx = gapY / (16 * by);
            hy = gapY / dd;
        }
    }
    const float k = 0.999f * std::min(roomX / (ax * hx + cx * hy), roomY / (by * hx + dd * hy));
    hx *= k;
    hy *= k;
    // Finite and above zero, or no room at all (a NaN or an infinity anywhere fails here).
    if (hx > 0 && hy > 0 && std::isfinite(hx) && std::isfinite(hy))
        mark.positions = {{p.x - hx, p.y - hy}, {p.x + hx, p.y + hy}};
    return mark.answer;
}

Vec2 GameObject::CanvasCentreOf(std::span<const RectTransform> fromRoot, const Rect& view)
{
    // As Relayout works each part out afresh, and CanvasCentre reads the result.
    Rect parentRect = view;
    Affine matrix;
    for (const RectTransform& rect : fromRoot) {
        matrix = matrix * ToParent(AnchorPoint(rect, parentRect), rect.anchoredPosition, Local(rect));
        parentRect = OwnRect(rect, parentRect);
    }
    return matrix.Apply(parentRect.Center());
}

Vec2 GameObject::WorldPosition() const
{
    const Affine m = CanvasMatrix();
    return Vec2{m.tx, m.ty} * (1.0f / kUnitsPerWorldUnit);
}

}  // namespace engine
