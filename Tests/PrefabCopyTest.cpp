// Copies of a prefab: each copy's links inside the prefab go to that copy's
// own objects and components, links outside it stay, and a copy is made as
// the scene file describes the prefab.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Registry.h"
#include "Engine/SceneLoader.h"
#include "Tests/EngineProbe.h"

namespace zembrio::testing {
namespace {

// Holds a link of every kind a field can have.
class Linker : public Component {
public:
    SceneObject* object = nullptr;
    Probe* probe = nullptr;
    std::vector<SceneObject*> objects;
    Event onPoke;
    Linker* picked = nullptr;
    void Pick(Linker* linker) { picked = linker; }
};

ZEMBRIO_COMPONENT(Linker) {
    type.Field("object", &Linker::object);
    type.Field("probe", &Linker::probe);
    type.Field("objects", &Linker::objects);
    type.Field("onPoke", &Linker::onPoke);
    type.Handler("Pick", &Linker::Pick);
}

constexpr const char* kScene = R"({
  "objects": [{"name": "Outside", "id": "outside", "components": [{"type": "Probe"}]}],
  "prefabs": [{
    "name": "Card", "id": "card", "rect": {"pos": [5, 6], "size": [70, 80]}, "scale": [2, 2, 1],
    "components": [{
      "type": "Linker", "object": "part", "probe": "part", "objects": ["card", "outside", "part"],
      "onPoke": [{"target": "card", "handler": "Pick", "arg": "part"}]
    }],
    "children": [
      {"name": "Part", "id": "part", "components": [{"type": "Probe", "label": "part"}, {"type": "Linker"}]},
      {"name": "Hidden", "active": false}
    ]
  }]
})";

class PrefabCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneLoader::LoadText(scene, kScene, "Copies.json", std::string(ZEMBRIO_TEST_DIR) + "/Assets");
        prefab = scene.FindById("card");
        outside = scene.FindById("outside");
        ASSERT_TRUE(prefab && outside);
    }
    SceneObject* Copy() { return scene.Instantiate(*prefab, *outside); }

    // What the scene file says a copy is, checked against `copy`.
    static void ExpectAsDescribed(SceneObject& copy, SceneObject* outside) {
        ASSERT_EQ(copy.ChildCount(), 2u);
        SceneObject& part = *copy.Child(0);
        auto* linker = copy.GetComponent<Linker>();
        ASSERT_NE(linker, nullptr);
        EXPECT_EQ(linker->object, &part);
        EXPECT_EQ(linker->probe, part.GetComponent<Probe>());
        EXPECT_EQ(linker->objects, (std::vector<SceneObject*>{&copy, outside, &part}));
        ASSERT_EQ(linker->onPoke.bindings.size(), 1u);
        EXPECT_EQ(linker->onPoke.bindings[0].target, linker);
        linker->onPoke.Invoke();
        EXPECT_EQ(linker->picked, part.GetComponent<Linker>());
        EXPECT_EQ(part.GetComponent<Probe>()->label, "part");
        EXPECT_EQ(part.GetComponent<Probe>()->log.front(), "awake");
        EXPECT_EQ(part.GetComponent<Linker>()->object, nullptr);
        EXPECT_FALSE(copy.Child(1)->ActiveSelf());
        EXPECT_EQ(copy.Layout().anchoredPosition.x, 5);
        EXPECT_EQ(copy.Layout().sizeDelta.y, 80);
        EXPECT_EQ(copy.LocalScale().x, 2);
    }

    Scene scene;
    SceneObject* prefab = nullptr;
    SceneObject* outside = nullptr;
};

TEST_F(PrefabCopyTest, EachCopyLinksToItsOwnPartsAndSharesWhatIsOutside) {
    SceneObject* a = Copy();
    SceneObject* b = Copy();
    ASSERT_TRUE(a && b);
    ExpectAsDescribed(*a, outside);
    ExpectAsDescribed(*b, outside);
    EXPECT_NE(a->Child(0), b->Child(0));
    // The ids inside a copy stay its own: the scene's ids still name the prefab.
    EXPECT_EQ(scene.FindById("card"), prefab);
    EXPECT_EQ(scene.FindById("part"), nullptr);
}

TEST_F(PrefabCopyTest, ChangingThePrefabObjectDoesNotChangeLaterCopies) {
    auto* linker = prefab->GetComponent<Linker>();
    linker->object = outside;
    linker->onPoke.bindings.clear();
    prefab->Child(0)->GetComponent<Probe>()->label = "changed";
    prefab->Child(1)->SetActive(true);
    prefab->Layout().anchoredPosition = {0, 0};
    SceneObject* copy = Copy();
    ASSERT_NE(copy, nullptr);
    ExpectAsDescribed(*copy, outside);
}

}  // namespace
}  // namespace zembrio::testing
