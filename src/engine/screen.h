// screen.h: the one loaded screen: its objects in hierarchy order, its timed sequences, the UI raycast.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/input.h"
#include "engine/math.h"
#include "engine/moving_set.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/sequence.h"

namespace engine {

class Behaviour;
class Button;
class Component;
class ClipPlayer;
class Engine;
class Skeleton;

class Screen {
public:
    Screen(std::string name, Engine& engine, std::uint64_t seed);
    /// Ends every sequence first, then discards the objects.
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    const std::string& Name() const { return name; }
    /// The seed its generators are drawn from: with the same seed, clocks and input, the same screen.
    std::uint64_t Seed() const { return seed; }
    Engine& GetEngine() const { return engine; }

    GameObject& AddRoot(std::unique_ptr<GameObject> object);
    const std::vector<std::unique_ptr<GameObject>>& Roots() const { return roots; }
    /// Counts the changes of the active flag of an object with children, and of any parent: an
    /// answer of `ActiveInHierarchy` holds while the count stays (a leaf forgets its own).
    const std::uint64_t& Activity() const { return activity; }
    void CountActivityChange() { ++activity; }
    /// Every object, in hierarchy order (parents before children, siblings in order).
    const std::vector<GameObject*>& Objects() const { return objects; }

    /// The first object in hierarchy order with exactly this name, active or not; null when none.
    GameObject* Find(std::string_view name) const;

    /// Starts a timed sequence owned by this screen (and by `owner`, when given, which ends it
    /// early: see SequenceRunner); its first step runs at once.
    void Start(Sequence sequence, const Component* owner = nullptr);
    /// Ends at once every sequence `owner` started.
    void EndSequencesOf(const Component& owner) { sequences.EndOwnedBy(&owner); }
    std::size_t RunningSequences() const { return sequences.Running(); }

    /// A generator seeded from this screen's seed source.
    Random MakeRandom();

    /// The parent rect of the root objects: the canvas area the engine's output shows.
    Rect RootRect() const;

    /// Every active object under `canvasPoint` that accepts raycasts, topmost first. A point outside
    /// the view touches nothing.
    std::vector<GameObject*> Raycast(Vec2 canvasPoint) const;
    /// Where the objects named `name` stand in the raycast's order, found once: `RaycastHits` then
    /// asks only them, as a hit-box check needs.
    std::vector<std::uint32_t> RaycastSlots(std::string_view name) const;
    /// Whether `Raycast(canvasPoint)` would give an object at one of `slots`.
    bool RaycastHits(const std::vector<std::uint32_t>& slots, Vec2 canvasPoint) const;
    /// The same for each of `slotSets` into `hits` (as many), in one look: the layouts they share are
    /// checked once.
    void RaycastHitsEach(std::span<const std::vector<std::uint32_t>> slotSets, Vec2 canvasPoint,
                         std::span<bool> hits) const;

    /// Delivers a pointer click to `object`: its button, then its behaviours that take clicks.
    void Click(GameObject& object);

    /// The button the arrow keys have moved to, while it can still be clicked; null before the first
    /// arrow key.
    GameObject* KeyFocus() const;
    /// The first control a tap could press, in hierarchy order; null when none shows.
    GameObject* FirstFocusable() const;

    // The frame's steps, called by the engine in order.
    void Finish();  // after loading: index the objects, run the creation routines
    void DispatchPointer(std::optional<Vec2> pressed, std::optional<Vec2> released)
    {
        if (pressed || released) DispatchPointerNow(pressed, released);  // most frames neither
    }
    /// Arrows and the D-pad move the key focus among the buttons in view; Return or the pad's A clicks
    /// it, the first control when nothing has the focus yet (see screen_keys.cpp). `keysUsed` is the
    /// run's: once a menu key was used, a screen opens with the focus shown on its first control.
    void NavigateByKeys(const Input& input, bool& keysUsed)
    {
        // Nearly every frame: the screen's first frame is past and no key went down.
        if (keysLookedAt && !input.AnyKeyDown()) return;
        NavigateByKeysDown(input, keysUsed);
    }
    /// The operations that Back (Escape, the phone's Back key, a pad's B) presses on this screen, as a
    /// tap on their control would: each but the last only while its control can be tapped (a prompt
    /// over the screen closes first), the last one always; empty when the screen's own code answers
    /// Back (a battle, the menu).
    const std::vector<std::string>& BackOperations() const { return backOperations; }
    void SetBackOperations(std::vector<std::string> operations) { backOperations = std::move(operations); }
    void Update();
    void ResumeSequences() { sequences.ResumeDue(); }
    void Animate(double gameSeconds);
    /// Told by the player (or skeleton) numbered `slot` when it starts or stops playing (moving).
    void ClipPlayerMoves(std::uint32_t slot, bool moves) { clipPlayers.Set(slot, moves); }
    void SkeletonMoves(std::uint32_t slot, bool moves) { skeletons.Set(slot, moves); }
    void CheckVisibility();
    void FocusChanged(bool focused);

private:
    /// Apart from the pointer's dispatch, which most frames leave at once (no press, no release).
    [[gnu::noinline]] GameObject* ClickHandlerAt(Vec2 canvasPoint) const;
    void DispatchPointerNow(std::optional<Vec2> pressed, std::optional<Vec2> released);
    /// The menu keys' work, in a frame where a key went down (or the screen's first).
    void NavigateByKeysDown(const Input& input, bool& keysUsed);
    /// The first object `Raycast` would give, found without looking further.
    GameObject* TopmostAt(Vec2 canvasPoint) const;
    bool Focusable(const GameObject& object) const;
    void Index(GameObject& object);

    std::string name;
    Engine& engine;
    std::uint64_t seed;
    Random seedSource;
    SequenceRunner sequences;
    std::vector<std::unique_ptr<GameObject>> roots;
    std::vector<GameObject*> objects;
    /// The objects with a component the raycast can find, in reverse hierarchy order, and the flags
    /// of those components.
    struct RaycastKind {
        const bool* enabled;  // the component's
        const bool* target;   // its `RaycastTarget`
    };
    struct Raycastable {
        GameObject* object;
        RaycastKind kind;         // the first such component's, here: most objects have one
        std::uint32_t more, end;  // the others': [more, end) in `raycastKinds`
    };
    bool Accepts(const Raycastable& r) const;
    /// Whether `r` takes a raycast at `point`. Inlined into each of the three looks: a raycast asks
    /// it of some forty objects, where a call each cost more than the test.
    [[gnu::always_inline]] inline bool Hits(const Raycastable& r, Vec2 point) const;
    std::vector<Raycastable> raycastable;
    std::vector<RaycastKind> raycastKinds;
    std::uint64_t activity = 1;
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, GameObject*, NameHash, std::equal_to<>> byName;
    std::vector<Behaviour*> behaviours;
    /// The behaviours with a per-frame routine, in the same order: one without gives that up in its
    /// first frame and is not asked again.
    std::vector<Behaviour*> updating;
    /// Marked while they play or move, as they tell: the frame's step passes over the rest.
    MovingSet<ClipPlayer> clipPlayers;
    MovingSet<Skeleton> skeletons;
    struct Watched {
        GameObject* object;
        bool visible;
        GameObject::BoundsMark mark;
        std::vector<Behaviour*> behaviours;  // the object's, found once: components come only while building
    };
    std::vector<Watched> watched;
    GameObject* pressedHandler = nullptr;
    GameObject* keyFocus = nullptr;
    bool keysLookedAt = false;
    std::vector<std::string> backOperations;
};

}  // namespace engine
