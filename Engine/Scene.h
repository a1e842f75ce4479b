#pragma once
// Scene objects and components.
//
// Contents
//   RectLayout   - anchors, pivot, anchored position and size of an object
//   Component    - behaviour attached to an object; lifecycle and pointer hooks
//   SceneObject  - a node of the scene tree: active flag, children, layout
//   Scene        - the tree, the frame phases, routines, ids and prefabs
//
// Lifecycle of a component, driven by Scene:
//   Awake      once, after the whole scene (or prefab copy) is created and
//              every field is set; all Awake steps run before any Start
//   OnEnable   when its object becomes active in the hierarchy
//   Start      once, in the first frame in which its object is active
//   Update     every frame while its object is active in the hierarchy
//   OnLayout   after the routines of every frame, while active
//   OnDisable  when its object, or an ancestor, is switched off
// Frame order (Scene::RunFrame): input is delivered by the caller first, then
// Start steps, Update steps (scene order: depth first, parents before
// children), routines whose wait is over, layout.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Engine/Math.h"
#include "Engine/Routine.h"

namespace zembrio {

class Scene;
class SceneObject;
struct TypeInfo;

struct RectLayout {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
};

struct PointerEvent {
    Vec2 position;
};

// Which pointer events a component wants; events go to the nearest object,
// from the one under the pointer upwards, that has a component wanting them.
enum PointerInterest : unsigned {
    kPointerNone = 0,
    kPointerDown = 1,
    kPointerUp = 2,
    kPointerClick = 4,
    kPointerDrag = 8,
    kPointerScroll = 16,
};

class Component {
public:
    virtual ~Component() = default;

    SceneObject& Object() const { return *_object; }
    Scene& GetScene() const;
    template <class T> T* GetComponent() const;
    const TypeInfo* Type() const { return _type; }

    // Runs the routine's first part now; later parts on the frame loop. A
    // routine cannot start while the object is not active in the hierarchy.
    void StartRoutine(Routine routine);

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnLayout() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}

    virtual unsigned PointerInterests() const { return kPointerNone; }
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&, Vec2 /*delta*/) {}
    virtual void OnScroll(float /*amount*/) {}
    // Whether the pointer can hit this object (pictures, labels that say so).
    virtual bool IsRaycastTarget() const { return false; }
    // Whether a user can operate it now (buttons and toggles say so).
    virtual bool IsInteractable() const { return true; }
    // Whether the object's children are seen and touched only inside its rect.
    virtual bool ClipsChildren() const { return false; }

private:
    friend class SceneObject;
    friend class Scene;
    friend class SceneLoader;
    void NotifyEnabled(bool enabled);
    SceneObject* _object = nullptr;
    const TypeInfo* _type = nullptr;
    bool _started = false;
    bool _awoken = false;
    bool _enabled = false;  // OnEnable ran last, not OnDisable
};

class SceneObject {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& Name() const { return _name; }
    // Names from the root, '/'-separated ("Canvas/Menu/SpeakButton").
    std::string Path() const;
    Scene& GetScene() const { return *_scene; }

    bool ActiveSelf() const { return _active; }
    bool ActiveInHierarchy() const;
    // Switching off notifies the components of every object that leaves the
    // hierarchy's active part and stops their routines; switching on
    // notifies those that join it. Setting the current value does nothing.
    void SetActive(bool active);

    SceneObject* Parent() const { return _parent; }
    std::size_t ChildCount() const { return _children.size(); }
    SceneObject* Child(std::size_t i) const { return _children[i].get(); }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    SceneObject* AddChild(std::unique_ptr<SceneObject> child);

    RectLayout& Layout() { return _layout; }
    const RectLayout& Layout() const { return _layout; }
    Vec3 LocalScale() const { return _scale; }
    void SetLocalScale(Vec3 scale) { _scale = scale; }
    // The pivot point in canvas coordinates. Setting it moves the anchored
    // position by the difference.
    Vec3 WorldPosition() const;
    void SetWorldPosition(Vec3 position);
    Rect WorldRect() const;
    // Maps a point of this object's own unscaled rect space to the canvas.
    struct Transform {
        Vec2 offset{0, 0};
        float scaleX = 1, scaleY = 1;
        Vec2 Apply(Vec2 p) const { return {offset.x + p.x * scaleX, offset.y + p.y * scaleY}; }
    };
    Transform WorldTransform() const;
    Vec2 Size() const;  // this object's rect size in its own space

    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
    bool ClipsChildren() const;
    Component* AddComponent(std::unique_ptr<Component> component);
    template <class T> T* AddComponent() {
        return static_cast<T*>(AddComponent(std::make_unique<T>()));
    }
    template <class T> T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // Depth first, this object first; hidden objects only when asked.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_active) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& child : _children)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

private:
    friend class Scene;
    friend class SceneLoader;
    void CollectActive(std::vector<SceneObject*>& out);
    bool FindActiveInHierarchy() const;
    Vec2 ParentSize() const;
    Vec2 PivotInParent() const;

    Scene* _scene;
    std::string _name;
    bool _active = true;
    bool _prefabRoot = false;
    SceneObject* _parent = nullptr;
    std::vector<std::unique_ptr<SceneObject>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    RectLayout _layout;
    Vec3 _scale{1, 1, 1};
    // ActiveInHierarchy's last answer, good while the scene's activity
    // version is the one it was found at.
    mutable std::uint64_t _activeVersion = 0;
    mutable bool _activeInHierarchy = false;
};

class Scene {
public:
    explicit Scene(Vec2 canvasSize = {1080, 1920});
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The invisible root object, spanning the whole canvas.
    SceneObject& Root() { return *_root; }
    const SceneObject& Root() const { return *_root; }
    Vec2 CanvasSize() const { return _canvasSize; }
    void SetCanvasSize(Vec2 size) { _canvasSize = size; }

    // Frame phases, in this order (see the top of this file).
    void RunStarts();
    void RunUpdates();
    void RunRoutines();
    void RunLayout();
    void RunFrame();  // all four

    // Sends a focus change to the components of active objects.
    void NotifyFocus(bool hasFocus);

    // Objects by id (given in the scene file) and prefabs (templates kept
    // outside the tree, copied by Instantiate).
    SceneObject* FindById(const std::string& id) const;
    void RegisterId(const std::string& id, SceneObject* object);
    // A new copy of `prefab` as the last child of `parent`; its components
    // are created, set up and awoken before this returns.
    SceneObject* Instantiate(SceneObject& prefab, SceneObject& parent);
    using Instantiator = std::function<SceneObject*(Scene&, SceneObject& prefab, SceneObject& parent)>;
    void SetInstantiator(Instantiator f) { _instantiator = std::move(f); }
    SceneObject* AddPrefab(std::unique_ptr<SceneObject> prefab);

    // Every object whose name path ends with `path`'s parts ("Menu/Play"
    // matches "Canvas/Menu/Play"); a part "Name#i" is the i-th sibling of
    // that name, counted from 0. Throws std::invalid_argument for an index
    // past 999999.
    std::vector<SceneObject*> FindByPath(const std::string& path) const;

    // The topmost shown object under `point` that the pointer can hit.
    SceneObject* Raycast(Vec2 point) const;
    // The nearest object, from `from` upwards, with a component wanting
    // `interest`; nullptr when none.
    static SceneObject* FindHandler(SceneObject* from, PointerInterest interest);

    // Called by the tree when it changes shape, so that the cached
    // component order is rebuilt.
    void MarkStructureChanged() { _structureChanged = true; }
    // Calls Awake on components of `root`'s subtree that have not had it.
    void AwakeSubtree(SceneObject& root);

    // Routine scheduling (used by Component::StartRoutine and SceneObject).
    void StartRoutine(Routine routine, SceneObject& owner);
    std::size_t RunningRoutineCount() const;

    // Objects whose activity in the hierarchy changed notify the scene, so
    // that deactivation stops their routines.
    void OnObjectsDisabled(const std::vector<SceneObject*>& objects);

private:
    friend class SceneObject;
    struct RoutineEntry {
        Routine::Handle handle;
        SceneObject* owner = nullptr;
        bool cancelled = false;
        bool running = false;
    };
    void RebuildOrder();
    void ResumeEntry(std::size_t index);
    void SweepRoutines();
    static void CollectOrder(SceneObject& object, std::vector<Component*>& out);
    // Called when an object is switched on or off or given a parent, so
    // that every object's activity in the hierarchy is found anew.
    void MarkActivityChanged() { ++_activityVersion; }

    Vec2 _canvasSize;
    // Declared before the objects, so that it outlives them.
    std::uint64_t _activityVersion = 1;
    std::unique_ptr<SceneObject> _root;
    std::vector<std::unique_ptr<SceneObject>> _prefabs;
    std::unordered_map<std::string, SceneObject*> _ids;
    Instantiator _instantiator;

    bool _structureChanged = true;
    std::vector<Component*> _order;

    std::vector<RoutineEntry> _routines;
    int _routineDepth = 0;
};

template <class T> T* Component::GetComponent() const { return _object->GetComponent<T>(); }

inline bool SceneObject::ActiveInHierarchy() const {
    return _activeVersion == _scene->_activityVersion ? _activeInHierarchy : FindActiveInHierarchy();
}

}  // namespace zembrio
