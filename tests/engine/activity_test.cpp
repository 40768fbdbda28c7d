// activity_test.cpp: an object's remembered "active in the hierarchy" answer is the one a walk up its
// parents gives, whatever flags change, in whatever order, and whichever objects were asked between.
#include <array>
#include <memory>

#include "engine/object.h"
#include "engine/random.h"
#include "engine/screen.h"
#include "engine_test.h"

namespace rgtest {
namespace {

bool ActiveByWalk(const engine::GameObject& object)
{
    for (const engine::GameObject* o = &object; o; o = o->Parent())
        if (!o->IsActive()) return false;
    return true;
}

class Activity : public EngineTest {};

TEST_F(Activity, RememberedAnswersAreTheWalksAfterEveryChangeOfAFlag)
{
    BootOrFail("Stage");
    engine::Screen& screen = *harness.Engine().CurrentScreen();
    // A root, a middle object, two leaves under it and a leaf straight under the root.
    auto root = std::make_unique<engine::GameObject>("root", screen);
    engine::GameObject& middle = root->AddChild(std::make_unique<engine::GameObject>("middle", screen));
    engine::GameObject& left = middle.AddChild(std::make_unique<engine::GameObject>("left", screen));
    engine::GameObject& right = middle.AddChild(std::make_unique<engine::GameObject>("right", screen));
    engine::GameObject& side = root->AddChild(std::make_unique<engine::GameObject>("side", screen));
    const std::array<engine::GameObject*, 5> objects{root.get(), &middle, &left, &right, &side};

    engine::Random random(11);
    for (int step = 0; step < 3000; ++step) {
        engine::GameObject& changed = *objects[static_cast<std::size_t>(random.Range(0, 5))];
        changed.SetActive(random.Range(0, 2) == 1);
        // Some objects asked, others not, so that each change meets answers remembered and not.
        for (engine::GameObject* object : objects) {
            if (random.Range(0, 3) > 0) {
                ASSERT_EQ(object->ActiveInHierarchy(), ActiveByWalk(*object)) << step;
            }
        }
    }
    for (engine::GameObject* object : objects) EXPECT_EQ(object->ActiveInHierarchy(), ActiveByWalk(*object));
}

}  // namespace
}  // namespace rgtest
