// object.cpp: hierarchy and the rect transform's anchored layout.
#include "engine/object.h"

#include <algorithm>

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
}

bool GameObject::ActiveInHierarchy() const
{
    for (const GameObject* o = this; o; o = o->parent)
        if (!o->active) return false;
    return true;
}

Rect GameObject::ParentRect() const { return parent ? parent->LocalRect() : kCanvasRect; }

Rect GameObject::LocalRect() const
{
    const Rect p = ParentRect();
    const float w = p.Width() * (rect.anchorMax.x - rect.anchorMin.x) + rect.sizeDelta.x;
    const float h = p.Height() * (rect.anchorMax.y - rect.anchorMin.y) + rect.sizeDelta.y;
    return {{-rect.pivot.x * w, -rect.pivot.y * h}, {(1 - rect.pivot.x) * w, (1 - rect.pivot.y) * h}};
}

Affine GameObject::CanvasMatrix() const
{
    const Rect p = ParentRect();
    const Vec2 areaMin{Lerp(p.min.x, p.max.x, rect.anchorMin.x), Lerp(p.min.y, p.max.y, rect.anchorMin.y)};
    const Vec2 areaMax{Lerp(p.min.x, p.max.x, rect.anchorMax.x), Lerp(p.min.y, p.max.y, rect.anchorMax.y)};
    const Vec2 anchorPoint{Lerp(areaMin.x, areaMax.x, rect.pivot.x), Lerp(areaMin.y, areaMax.y, rect.pivot.y)};
    const bool mirrored = std::abs(rect.rotationY) > 90.0f && std::abs(rect.rotationY) < 270.0f;
    const Affine local = Affine::Translate(anchorPoint + rect.anchoredPosition) * Affine::RotateDegrees(rect.rotation) *
                         Affine::Scale({mirrored ? -rect.scale.x : rect.scale.x, rect.scale.y});
    return parent ? parent->CanvasMatrix() * local : local;
}

Rect GameObject::CanvasBounds() const
{
    const Affine m = CanvasMatrix();
    const Rect r = LocalRect();
    const Vec2 corners[] = {m.Apply(r.min), m.Apply({r.max.x, r.min.y}), m.Apply(r.max), m.Apply({r.min.x, r.max.y})};
    Rect bounds{corners[0], corners[0]};
    for (const Vec2& c : corners) {
        bounds.min = {std::min(bounds.min.x, c.x), std::min(bounds.min.y, c.y)};
        bounds.max = {std::max(bounds.max.x, c.x), std::max(bounds.max.y, c.y)};
    }
    return bounds;
}

Vec2 GameObject::WorldPosition() const
{
    const Affine m = CanvasMatrix();
    return Vec2{m.tx, m.ty} * (1.0f / kUnitsPerWorldUnit);
}

}  // namespace engine
