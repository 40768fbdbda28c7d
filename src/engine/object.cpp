// object.cpp: hierarchy and the rect transform's anchored layout.
#include "engine/object.h"

#include <algorithm>
#include <cstring>

#include "engine/engine.h"
#include "engine/screen.h"

namespace engine {

Screen& Component::GetScreen() const { return owner->GetScreen(); }

GameObject::GameObject(std::string name, Screen& screen) : name(std::move(name)), screen(&screen) {}

GameObject* GameObject::Child(std::size_t index) const
{
    return index < children.size() ? children[index].get() : nullptr;
}

GameObject& GameObject::AddChild(std::unique_ptr<GameObject> child)
{
    child->parent = this;
    children.push_back(std::move(child));
    return *children.back();
}

void GameObject::AddComponent(std::unique_ptr<Component> component)
{
    component->owner = this;
    components.push_back(std::move(component));
    found.clear();
}

bool GameObject::ActiveInHierarchy() const
{
    for (const GameObject* o = this; o; o = o->parent)
        if (!o->active) return false;
    return true;
}

namespace {

/// The rect of `rect` in its own space, given its parent's rect.
Rect OwnRect(const RectTransform& rect, const Rect& parent)
{
    const float w = parent.Width() * (rect.anchorMax.x - rect.anchorMin.x) + rect.sizeDelta.x;
    const float h = parent.Height() * (rect.anchorMax.y - rect.anchorMin.y) + rect.sizeDelta.y;
    return {{-rect.pivot.x * w, -rect.pivot.y * h}, {(1 - rect.pivot.x) * w, (1 - rect.pivot.y) * h}};
}

/// Own space to the parent's space, given the parent's rect.
Affine ToParent(const RectTransform& rect, const Rect& parent)
{
    const Vec2 areaMin{Lerp(parent.min.x, parent.max.x, rect.anchorMin.x),
                       Lerp(parent.min.y, parent.max.y, rect.anchorMin.y)};
    const Vec2 areaMax{Lerp(parent.min.x, parent.max.x, rect.anchorMax.x),
                       Lerp(parent.min.y, parent.max.y, rect.anchorMax.y)};
    const Vec2 anchorPoint{Lerp(areaMin.x, areaMax.x, rect.pivot.x), Lerp(areaMin.y, areaMax.y, rect.pivot.y)};
    const bool mirrored = std::abs(rect.rotationY) > 90.0f && std::abs(rect.rotationY) < 270.0f;
    Affine local = Affine::Scale({mirrored ? -rect.scale.x : rect.scale.x, rect.scale.y});
    if (rect.rotation != 0) local = Affine::RotateDegrees(rect.rotation) * local;
    return Affine::Translate(anchorPoint + rect.anchoredPosition) * local;
}

}  // namespace

const GameObject::Layout& GameObject::LaidOut() const
{
    Rect parentRect;
    Affine parentMatrix;
    std::uint64_t parentVersion = 0;
    if (parent) {
        const Layout& above = parent->LaidOut();
        parentRect = above.own;
        parentMatrix = above.matrix;
        parentVersion = above.version;
    } else {
        parentRect = screen->GetEngine().ViewRect();
    }
    // Compared bit for bit: the same inputs give the same layout, so the cached one is exact.
    if (layout.version != 0 && layout.parentVersion == parentVersion &&
        std::memcmp(&layout.rect, &rect, sizeof rect) == 0 &&  // NOLINT(bugprone-suspicious-memory-comparison)
        std::memcmp(&layout.parentRect, &parentRect, sizeof parentRect) ==
            0)  // NOLINT(bugprone-suspicious-memory-comparison)
        return layout;
    layout.rect = rect;
    layout.parentRect = parentRect;
    layout.parentVersion = parentVersion;
    ++layout.version;
    layout.own = OwnRect(rect, parentRect);
    layout.matrix = parentMatrix * ToParent(rect, parentRect);
    layout.hasInverse = false;
    layout.hasBounds = false;
    return layout;
}

Rect GameObject::LocalRect() const { return LaidOut().own; }

Affine GameObject::CanvasMatrix() const { return LaidOut().matrix; }

bool GameObject::Contains(Vec2 canvasPoint) const
{
    const Layout& laid = LaidOut();
    if (!laid.hasInverse) {
        layout.inverse = laid.matrix.Inverse();
        layout.hasInverse = true;
    }
    return laid.own.Contains(laid.inverse.Apply(canvasPoint));
}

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

Vec2 GameObject::WorldPosition() const
{
    const Affine m = CanvasMatrix();
    return Vec2{m.tx, m.ty} * (1.0f / kUnitsPerWorldUnit);
}

}  // namespace engine
