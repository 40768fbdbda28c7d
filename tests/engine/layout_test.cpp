// layout_test.cpp: a layout kept from frame to frame, redone only in the parts whose inputs changed,
// holds the very bits a layout worked out afresh gives, whatever changes and in whatever order; what
// is found without a layout (an overlap, a remembered place) is what the layout gives.
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/random.h"
#include "engine/screen.h"
#include "engine_test.h"

namespace rgtest {
namespace {

/// A root, its child and its grandchild on the harness's screen.
struct Chain {
    std::unique_ptr<engine::GameObject> root;
    engine::GameObject* child = nullptr;
    engine::GameObject* grandchild = nullptr;

    explicit Chain(engine::Screen& screen) : root(std::make_unique<engine::GameObject>("root", screen))
    {
        child = &root->AddChild(std::make_unique<engine::GameObject>("child", screen));
        grandchild = &child->AddChild(std::make_unique<engine::GameObject>("grandchild", screen));
    }
    std::array<engine::GameObject*, 3> Objects() { return {root.get(), child, grandchild}; }
};

template <class T>
bool SameMemory(const T& a, const T& b)
{
    // The bits are the point: -0 against 0 and one NaN against another must count as they are stored.
    return std::memcmp(&a, &b, sizeof(T)) == 0;  // NOLINT(bugprone-suspicious-memory-comparison)
}

/// One of the rect's parts moved, as a clip or a behaviour moves it (a zero, a mirror, a turn), or
/// was written as it stands.
void Change(engine::GameObject& object, engine::Random& random)
{
    const auto value = [&random] { return static_cast<float>(random.Range(-400, 401)) / 8; };
    engine::RectTransform rect = object.rect;
    switch (random.Range(0, 10)) {
    case 0: object.SetAnchoredPosition({value(), value()}); break;
    case 1: object.SetAnchoredX(value()); break;
    case 2: object.SetRotation(random.Range(0, 3) == 0 ? 0 : value()); break;
    case 3: object.SetRotationY(random.Range(0, 2) == 0 ? 0 : 180); break;
    case 4: object.SetScale({value() / 20, value() / 20}); break;
    case 5:
        rect.sizeDelta = {value() * 4, value() * 4};
        object.SetRect(rect);
        break;
    case 6:
        rect.pivot = {static_cast<float>(random.Range(0, 5)) / 4, static_cast<float>(random.Range(0, 5)) / 4};
        object.SetRect(rect);
        break;
    case 7:
        rect.anchorMin = {static_cast<float>(random.Range(0, 3)) / 2, static_cast<float>(random.Range(0, 3)) / 2};
        rect.anchorMax = {rect.anchorMin.x + static_cast<float>(random.Range(0, 2)) / 2, rect.anchorMin.y};
        rect.anchoredPosition.y = value();
        object.SetRect(rect);
        break;
    case 8: object.SetRect(rect); break;  // the same bits again
    default: break;                       // nothing moved
    }
}

class Layouts : public EngineTest {};

TEST_F(Layouts, KeptFromFrameToFrameHoldTheBitsOfALayoutWorkedOutAfresh)
{
    BootOrFail("Stage");
    engine::Screen& screen = *harness.Engine().CurrentScreen();
    Chain kept(screen);
    engine::Random random(7);
    for (int step = 0; step < 2000; ++step) {
        auto objects = kept.Objects();
        Change(*objects[static_cast<std::size_t>(random.Range(0, 3))], random);
        if (random.Range(0, 40) == 0) {  // the window changes shape: the roots' parent rect with it
            const int sizes[][2] = {{1920, 1080}, {2400, 1080}, {1280, 1024}};
            const auto& size = sizes[random.Range(0, 3)];
            screen.GetEngine().GetInput().SetScreenSize(size[0], size[1]);
        }
        if (step % 3 == 0) kept.grandchild->CanvasBounds();  // asked for now and then, as a frame would
        Chain fresh(screen);
        const auto laidOut = fresh.Objects();
        for (std::size_t i = 0; i < objects.size(); ++i) laidOut[i]->SetRect(objects[i]->rect);
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const engine::GameObject& a = *objects[i];
            const engine::GameObject& b = *laidOut[i];
            ASSERT_TRUE(SameMemory(a.CanvasMatrix(), b.CanvasMatrix())) << "step " << step << ", " << a.name;
            ASSERT_TRUE(SameMemory(a.LocalRect(), b.LocalRect())) << "step " << step << ", " << a.name;
            ASSERT_TRUE(SameMemory(a.CanvasBounds(), b.CanvasBounds())) << "step " << step << ", " << a.name;
            const engine::Vec2 centre = b.CanvasCentre();
            ASSERT_EQ(a.Contains(centre), b.Contains(centre)) << "step " << step << ", " << a.name;
            std::vector<engine::RectTransform> fromRoot;  // a place remembered by its rects
            for (std::size_t j = 0; j <= i; ++j) fromRoot.push_back(objects[j]->rect);
            ASSERT_TRUE(SameMemory(a.CanvasCentre(), engine::GameObject::CanvasCentreOf(fromRoot, screen.RootRect())))
                << "step " << step << ", " << a.name;
        }
    }
}

TEST_F(Layouts, AnOverlapFoundWithoutALayoutIsTheOneTheBoundsGive)
{
    BootOrFail("Stage");
    engine::Screen& screen = *harness.Engine().CurrentScreen();
    Chain chain(screen);
    const auto objects = chain.Objects();
    // Areas the objects cross, touch and leave: edges on the eighths the positions move by.
    const engine::Rect areas[] = {{{-40, -40}, {40, 40}}, {{0, 0}, {250, 125}}, {{-300, 12.5f}, {-50, 60}}};
    std::array<std::array<engine::GameObject::BoundsMark, 3>, std::size(areas)> marks{};
    engine::Random random(11);
    for (int step = 0; step < 4000; ++step) {
        engine::GameObject& moved = *objects[static_cast<std::size_t>(random.Range(0, 3))];
        if (random.Range(0, 4) == 0)
            Change(moved, random);
        else  // mostly a small step, as a climbing ninja's
            moved.SetAnchoredY(moved.rect.anchoredPosition.y + static_cast<float>(random.Range(-24, 25)) / 8);
        for (std::size_t a = 0; a < std::size(areas); ++a)
            for (std::size_t i = 0; i < objects.size(); ++i)
                ASSERT_EQ(objects[i]->BoundsOverlap(areas[a], marks[a][i]),
                          objects[i]->CanvasBounds().Overlaps(areas[a]))
                    << "step " << step << ", " << objects[i]->name << ", area " << a;
    }
}

}  // namespace
}  // namespace rgtest
