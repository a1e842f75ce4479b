// Whether an object is active in the hierarchy follows every change of its
// ancestors, also for objects asked before they were placed.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "Engine/Scene.h"

namespace zembrio::testing {
namespace {

struct Placed {
    SceneObject* object;
    SceneObject* child;
};

// A new object with one child, both asked once before being placed by `place`.
Placed AskThenPlace(Scene& scene, const std::function<SceneObject*(std::unique_ptr<SceneObject>)>& place) {
    auto object = std::make_unique<SceneObject>(scene, "Object");
    SceneObject* child = object->AddChild(std::make_unique<SceneObject>(scene, "Child"));
    EXPECT_TRUE(object->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveInHierarchy());
    return {place(std::move(object)), child};
}

TEST(SceneActivity, AnObjectAskedBeforeItIsPlacedAnswersForItsPlace) {
    Scene scene;
    SceneObject* hidden = scene.Root().AddChild(std::make_unique<SceneObject>(scene, "Hidden"));
    hidden->SetActive(false);
    struct Case {
        const char* where;
        std::function<SceneObject*(std::unique_ptr<SceneObject>)> place;
        bool active;
    };
    const Case cases[] = {
        {"under a hidden parent", [&](auto o) { return hidden->AddChild(std::move(o)); }, false},
        {"as a prefab", [&](auto o) { return scene.AddPrefab(std::move(o)); }, false},
        {"under the root", [&](auto o) { return scene.Root().AddChild(std::move(o)); }, true},
    };
    for (const Case& c : cases) {
        const Placed p = AskThenPlace(scene, c.place);
        EXPECT_EQ(p.object->ActiveInHierarchy(), c.active) << c.where;
        EXPECT_EQ(p.child->ActiveInHierarchy(), c.active) << c.where;
    }
    // Switching the hidden parent on reaches what was asked under it.
    SceneObject* child = hidden->Child(0)->Child(0);
    hidden->SetActive(true);
    EXPECT_TRUE(child->ActiveInHierarchy());
    hidden->SetActive(false);
    EXPECT_FALSE(child->ActiveInHierarchy());
}

}  // namespace
}  // namespace zembrio::testing
