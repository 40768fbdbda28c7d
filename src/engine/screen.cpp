// screen.cpp: hierarchy walks for the frame's steps, the raycast and click delivery.
#include "engine/screen.h"

#include <algorithm>
#include <utility>

#include "engine/behaviour.h"
#include "engine/clip.h"
#include "engine/components.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/missing_object.h"
#include "engine/skeleton.h"

namespace engine {

namespace {

// Runs one screen's objects from building to teardown. Roots are added first; Finish then walks
// them once into flat lists of behaviours, players, raycast targets and watched objects, and the
// frame's steps go through those lists rather than the tree. Update and Animate test the enabled
// and active flags just before each call, and a pointer position goes through TopmostAt and
// ClickHandlerAt to Click. The lists hold plain pointers into objects that the roots own, so an
// object must outlive its place in them.
bool IsDrawn(const GameObject& object) { return object.Get<Image>() || object.Get<Text>() || object.Get<Skeleton>(); }

bool TakesClicks(const GameObject& object)
{
    for (const auto& c : object.Components())
        if (c->enabled && c->TakesClicks()) return true;
    return false;
}

/// Runs one call into the game; a behaviour that lacks an object it needs stops there, and the rest
/// of the frame goes on.
template <class Call>
void Guarded(Call&& call)
{
    // Only MissingObject is caught; any other exception passes through to the caller of the frame
    // step.
    try {
        call();
    } catch (const MissingObject& missing) {
        StopForMissingObject(missing);
    }
}

void ReportFailure(void* context, const char* what)
{
    static_cast<Screen*>(context)->GetEngine().GetLog().Line(std::string("A timed sequence failed: ") + what);
}

}  // namespace

Screen::Screen(std::string name, Engine& engine, std::uint64_t seed)
    : name(std::move(name))
    , engine(engine)
    , seed(seed)
    , seedSource(seed)
    , sequences(engine.GetTime().gameTime, engine.GetTime().realTime)
{
    // The handler is a plain function, so the screen travels as its context and ReportFailure
    // casts it back.
    sequences.SetFailureHandler(&ReportFailure, this);
}

Screen::~Screen()
{
    // Sequences first: their frames may refer to the objects' behaviours.
    sequences.Clear();
    roots.clear();
}

GameObject& Screen::AddRoot(std::unique_ptr<GameObject> object)
{
    roots.push_back(std::move(object));
    return *roots.back();
}

GameObject* Screen::Find(std::string_view objectName) const
{
    const auto it = byName.find(objectName);
    return it == byName.end() ? nullptr : it->second;
}

void Screen::Start(Sequence sequence, const Component* owner) { sequences.Start(std::move(sequence), owner); }

// Each generator is seeded by the next draw, so the order of these calls decides which caller gets
// which sequence.
Random Screen::MakeRandom() { return Random(seedSource.Next()); }

void Screen::Index(GameObject& object)
{
    objects.push_back(&object);
    byName.emplace(object.name, &object);
    for (const auto& c : object.Components()) {
        // One kind each: the casts after a match would only fail, each a walk of the type's bases.
        if (auto* b = dynamic_cast<Behaviour*>(c.get()))
            behaviours.push_back(b);
        else if (auto* p = dynamic_cast<ClipPlayer*>(c.get()))
            p->Numbered(*this, clipPlayers.Number(p));
        else if (auto* s = dynamic_cast<Skeleton*>(c.get()))
            s->Numbered(*this, skeletons.Number(s));
    }
    for (const auto& child : object.Children()) Index(*child);
}

void Screen::Finish()
{
    for (const auto& root : roots) Index(*root);
    // The raycast's order: topmost (last in hierarchy order) first.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        const auto first = static_cast<std::uint32_t>(raycastKinds.size());
        for (const auto& c : (*it)->Components()) {
            const bool* target = c->RaycastTarget();
            if (target != nullptr) raycastKinds.push_back({&c->enabled, target});
        }
        const auto end = static_cast<std::uint32_t>(raycastKinds.size());
        if (end > first) raycastable.push_back({*it, raycastKinds[first], first + 1, end});
    }
    // The behaviours come in hierarchy order, an object's together: an object watches the view when
    // one of its behaviours asks to, and is seen once.
    for (Behaviour* b : behaviours) {
        GameObject& object = b->Object();
        if (!b->ReceivesLeftView() || (!watched.empty() && watched.back().object == &object)) continue;
        if (IsDrawn(object)) watched.push_back({&object, false, {}, object.GetAll<Behaviour>()});
    }
    updating = behaviours;
    for (Behaviour* b : behaviours) Guarded([b] { b->Create(); });
    for (GameObject* object : objects) {
        for (AudioSource* source : object->GetAll<AudioSource>())
            if (source->playOnStart && source->enabled) source->Play();
        for (ClipPlayer* player : object->GetAll<ClipPlayer>())
            if (player->playOnStart && player->enabled && !player->IsPlaying()) player->Play();
    }
    const Rect view = RootRect();
    for (Watched& w : watched) w.visible = w.object->ActiveInHierarchy() && w.object->CanvasBounds().Overlaps(view);
}

Rect Screen::RootRect() const { return engine.ViewRect(); }

// Inline: the raycast asks these once for each object it passes, a few times every frame.
inline bool Screen::Accepts(const Raycastable& r) const
{
    // As GameObject::AcceptsRaycasts, asking only the components of a kind the raycast can find.
    if (*r.kind.enabled && *r.kind.target) return true;
    const RaycastKind* kinds = raycastKinds.data();
    for (const RaycastKind *k = kinds + r.more, *end = kinds + r.end; k != end; ++k)
        if (*k->enabled && *k->target) return true;
    return false;
}

inline bool Screen::Hits(const Raycastable& r, Vec2 point) const
{
    return Accepts(r) && r.object->ActiveInHierarchy() && r.object->Contains(point);
}

std::vector<GameObject*> Screen::Raycast(Vec2 point) const
{
    std::vector<GameObject*> hits;
    if (!RootRect().Contains(point)) return hits;
    for (const Raycastable& r : raycastable)
        if (Hits(r, point)) hits.push_back(r.object);
    return hits;
}

// The slots are positions in raycastable, which is filled by Finish, so a caller can keep them and
// spare the name comparison at each later test.
std::vector<std::uint32_t> Screen::RaycastSlots(std::string_view objectName) const
{
    std::vector<std::uint32_t> slots;
    for (std::size_t i = 0; i < raycastable.size(); ++i)
        if (raycastable[i].object->name == objectName) slots.push_back(static_cast<std::uint32_t>(i));
    return slots;
}

bool Screen::RaycastHits(const std::vector<std::uint32_t>& slots, Vec2 point) const
{
    bool hit = false;
    RaycastHitsEach({&slots, 1}, point, {&hit, 1});
    return hit;
}

void Screen::RaycastHitsEach(std::span<const std::vector<std::uint32_t>> slotSets, Vec2 point,
                             std::span<bool> hits) const
{
    std::fill(hits.begin(), hits.end(), false);
    if (!RootRect().Contains(point)) return;
    for (std::size_t i = 0; i < slotSets.size() && i < hits.size(); ++i)
        for (std::uint32_t slot : slotSets[i])
            if (Hits(raycastable[slot], point)) {
                hits[i] = true;
                break;
            }
}

GameObject* Screen::TopmostAt(Vec2 point) const
{
    if (!RootRect().Contains(point)) return nullptr;
    for (const Raycastable& r : raycastable)
        if (Hits(r, point)) return r.object;
    return nullptr;
}

GameObject* Screen::ClickHandlerAt(Vec2 point) const
{
    // Only the topmost object and its ancestors are asked. A label on a button passes the click up
    // to the button, but a panel with no handler above it blocks whatever lies beneath.
    for (GameObject* o = TopmostAt(point); o; o = o->Parent())
        if (TakesClicks(*o)) return o;
    return nullptr;
}

void Screen::Click(GameObject& object)
{
    for (Button* button : object.GetAll<Button>())
        if (button->enabled && button->interactable) button->Click();
    for (Behaviour* b : object.GetAll<Behaviour>())
        if (b->enabled && b->ReceivesPointerClicks()) Guarded([b] { b->OnPointerClick(); });
}

void Screen::DispatchPointerNow(std::optional<Vec2> pressed, std::optional<Vec2> released)
{
    if (pressed) pressedHandler = ClickHandlerAt(*pressed);
    if (released) {
        // A press that found no handler makes no click, wherever the release lands: no look then.
        GameObject* wasPressed = std::exchange(pressedHandler, nullptr);
        if (wasPressed && ClickHandlerAt(*released) == wasPressed) Click(*wasPressed);
    }
}

void Screen::Update()
{
    // Nothing is added to the list during a screen's life, and only the erase below changes it: only
    // this loop calls a behaviour's `Update`, so only here does one give it up.
    bool gaveUp = false;
    for (Behaviour* b : updating) {
        if (b->enabled && b->Object().ActiveInHierarchy()) {
            Guarded([b] { b->Update(); });
            gaveUp |= !b->Updates();
        }
    }
    if (gaveUp) std::erase_if(updating, [](const Behaviour* b) { return !b->Updates(); });
}

void Screen::Animate(double gameSeconds)
{
    // Only the players that play and the skeletons that move, in hierarchy order as a walk over all
    // of them gives; an event that starts or stops one is seen as that walk would see it.
    clipPlayers.ForEach([gameSeconds](ClipPlayer& player) {
        if (player.enabled && player.Object().ActiveInHierarchy())
            Guarded([&player, gameSeconds] { player.Advance(gameSeconds); });
    });
    // A skeleton's completion event calls into the game.
    skeletons.ForEach([gameSeconds](Skeleton& skeleton) {
        if (skeleton.enabled && skeleton.Object().ActiveInHierarchy())
            Guarded([&skeleton, gameSeconds] { skeleton.Advance(gameSeconds); });
    });
}

void Screen::CheckVisibility()
{
    const Rect view = RootRect();
    for (Watched& w : watched) {
        const bool visible = w.object->ActiveInHierarchy() && w.object->BoundsOverlap(view, w.mark);
        const bool left = w.visible && !visible;
        w.visible = visible;
        if (!left) continue;
        for (Behaviour* b : w.behaviours)
            if (b->enabled && b->ReceivesLeftView()) Guarded([b] { b->OnLeftView(); });
    }
}

void Screen::FocusChanged(bool focused)
{
    // An inactive or disabled behaviour misses the change; it is not told later.
    for (Behaviour* b : behaviours)
        if (b->enabled && b->Object().ActiveInHierarchy()) Guarded([b, focused] { b->OnFocusChanged(focused); });
}

}  // namespace engine
