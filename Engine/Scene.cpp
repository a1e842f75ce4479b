/*
 * Runs the scene tree: which objects are active, where their rects lie, and when components and
 * routines get their turn. The phases call components from _order, a flat list rebuilt at the next
 * phase after the tree marks a structure change. Switching an object under an active parent bumps
 * the activity version and tells the affected components; switching off then cancels their
 * routines. A started routine's handle belongs to _routines, its promise records what it waits
 * for, and RunRoutines resumes it once the wait is over. _routineDepth holds back the sweeping of
 * dead entries while indexes into that list are in use.
 */
#include "Engine/Scene.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <exception>
#include <stdexcept>

#include "Engine/Runtime.h"

namespace zembrio {

// ---------------------------------------------------------------- Component

Scene& Component::GetScene() const { return _object->GetScene(); }

void Component::NotifyEnabled(bool enabled) {
    // Awake may switch objects on before the loop that enables them reaches
    // them; each change is told once.
    if (!_awoken || _enabled == enabled) return;
    // Set before the hook runs, so that a hook which switches its own object again is compared
    // with the new state and the opposite hook still follows.
    _enabled = enabled;
    if (enabled) OnEnable();
    else OnDisable();
}

void Component::StartRoutine(Routine routine) {
    GetScene().StartRoutine(std::move(routine), *_object);
}

// -------------------------------------------------------------- SceneObject

SceneObject::SceneObject(Scene& scene, std::string name) : _scene(&scene), _name(std::move(name)) {}

SceneObject::~SceneObject() = default;

// The root's name is empty, so its children's paths start with their own name and not with a
// slash.
std::string SceneObject::Path() const {
    if (!_parent) return _name;
    std::string parent = _parent->Path();
    return parent.empty() ? _name : parent + "/" + _name;
}

bool SceneObject::FindActiveInHierarchy() const {
    // The frame phases ask ActiveInHierarchy for every component; the answer
    // is kept until an object anywhere is switched or given a parent, so
    // that an object's ancestors are walked once, not once a component and
    // phase.
    const bool active = _active && !_prefabRoot && (!_parent || _parent->ActiveInHierarchy());
    // Asking the parent through ActiveInHierarchy fills the ancestors' caches on the way up.
    // Versions start at 0 here and at 1 in the scene, so a new object's first question always
    // leads to this walk.
    _activeVersion = _scene->_activityVersion;
    _activeInHierarchy = active;
    return active;
}

// Takes this object without testing its own flag, then descends only into children that are
// switched on. With A on and B off below a menu, the list is the menu, then A; B was hidden before
// and stays so.
void SceneObject::CollectActive(std::vector<SceneObject*>& out) {
    out.push_back(this);
    for (auto& child : _children)
        if (child->_active) child->CollectActive(out);
}

void SceneObject::SetActive(bool active) {
    if (_active == active) return;
    const bool parentActive = !_prefabRoot && (!_parent || _parent->ActiveInHierarchy());
    if (!parentActive) {
        // The activity version needs no bump here: every answer cached in the subtree is false and
        // remains false.
        _active = active;  // the subtree stays hidden either way
        return;
    }
    std::vector<SceneObject*> affected;
    if (!active) {
        CollectActive(affected);
        _active = false;
        // The flag and the version change before any hook runs, so hooks that ask
        // ActiveInHierarchy get the new answer.
        _scene->MarkActivityChanged();
        for (SceneObject* o : affected)
            for (auto& c : o->_components) c->NotifyEnabled(false);
        // Comes after the OnDisable hooks. A routine started inside one of them is dropped by
        // StartRoutine, since its object already counts as inactive.
        _scene->OnObjectsDisabled(affected);
    } else {
        _active = true;
        _scene->MarkActivityChanged();
        CollectActive(affected);
        for (SceneObject* o : affected)
            for (auto& c : o->_components) c->NotifyEnabled(true);
    }
}

int SceneObject::SiblingIndex() const {
    if (!_parent) return 0;
    const auto& siblings = _parent->_children;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return 0;
}

void SceneObject::SetSiblingIndex(int index) {
    if (!_parent) return;
    auto& siblings = _parent->_children;
    const int from = SiblingIndex();
    const int last = static_cast<int>(siblings.size()) - 1;
    // The index is the final position, after removal. In A, B, C, D, moving A to 2 first leaves B,
    // C, D and then gives B, C, A, D. Values outside the list are clamped to its ends.
    const int to = std::clamp(index, 0, last);
    if (from == to) return;
    auto self = std::move(siblings[from]);
    siblings.erase(siblings.begin() + from);
    siblings.insert(siblings.begin() + to, std::move(self));
    _scene->MarkStructureChanged();
}

// Takes ownership and appends, which makes the child the last one and so the topmost for Raycast.
// Awake is not called here; AwakeSubtree does that once the subtree is complete.
SceneObject* SceneObject::AddChild(std::unique_ptr<SceneObject> child) {
    child->_parent = this;
    child->_scene = _scene;
    _scene->MarkActivityChanged();
    _children.push_back(std::move(child));
    _scene->MarkStructureChanged();
    return _children.back().get();
}

bool SceneObject::ClipsChildren() const {
    for (auto& c : _components)
        if (c->ClipsChildren()) return true;
    return false;
}

// The new component gets no lifecycle call until AwakeSubtree has reached it. Marking the
// structure instead of rebuilding _order at once lets a hook add components while a phase is
// looping over that list.
Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
    component->_object = this;
    _components.push_back(std::move(component));
    _scene->MarkStructureChanged();
    return _components.back().get();
}

Vec2 SceneObject::ParentSize() const {
    return _parent ? _parent->Size() : _scene->CanvasSize();
}

// The anchors take a share of the parent's size and sizeDelta is added to it. Anchors 0 to 1 in a
// parent 1080 wide with a sizeDelta of -40 give 1040; with equal anchors the size is sizeDelta
// alone.
Vec2 SceneObject::Size() const {
    if (!_parent) return _scene->CanvasSize();
    const Vec2 p = ParentSize();
    return {(_layout.anchorMax.x - _layout.anchorMin.x) * p.x + _layout.sizeDelta.x,
            (_layout.anchorMax.y - _layout.anchorMin.y) * p.y + _layout.sizeDelta.y};
}

Vec2 SceneObject::PivotInParent() const {
    const Vec2 p = ParentSize();
    // The reference point lies between the anchors, as far along as the pivot says. Anchors 0 to 1
    // with pivot 0.25 in a width of 1080 give 270, to which anchoredPosition is added.
    const float ax = _layout.anchorMin.x + (_layout.anchorMax.x - _layout.anchorMin.x) * _layout.pivot.x;
    const float ay = _layout.anchorMin.y + (_layout.anchorMax.y - _layout.anchorMin.y) * _layout.pivot.y;
    return {p.x * ax + _layout.anchoredPosition.x, p.y * ay + _layout.anchoredPosition.y};
}

SceneObject::Transform SceneObject::WorldTransform() const {
    if (!_parent) return {};
    const Transform parent = _parent->WorldTransform();
    const Vec2 size = Size();
    const Vec2 pivot = PivotInParent();
    // Finds the rect's origin corner so that scaling leaves the pivot in place. Pivot point 540,
    // size 100, pivot 0.5 and scale 2 give 440; the scaled width of 200 then spans 440 to 640,
    // still centred on 540.
    const Vec2 localOffset{pivot.x - _layout.pivot.x * size.x * _scale.x,
                           pivot.y - _layout.pivot.y * size.y * _scale.y};
    Transform t;
    t.offset = parent.Apply(localOffset);
    t.scaleX = parent.scaleX * _scale.x;
    t.scaleY = parent.scaleY * _scale.y;
    return t;
}

Rect SceneObject::WorldRect() const {
    const Transform t = WorldTransform();
    const Vec2 size = Size();
    float w = size.x * t.scaleX, h = size.y * t.scaleY;
    float x = t.offset.x, y = t.offset.y;
    // A negative scale makes the rect extend backwards from its offset. Offset 640 with width -200
    // becomes x 440 and width 200, as Contains and other users of the rect expect a positive size.
    if (w < 0) { x += w; w = -w; }
    if (h < 0) { y += h; h = -h; }
    return {x, y, w, h};
}

Vec3 SceneObject::WorldPosition() const {
    if (!_parent) {
        const Vec2 c = _scene->CanvasSize();
        return {c.x / 2, c.y / 2, 0};
    }
    // Uses the parent's transform, not this object's, because an object's own scale does not move
    // its pivot.
    const Vec2 p = _parent->WorldTransform().Apply(PivotInParent());
    return {p.x, p.y, 0};
}

void SceneObject::SetWorldPosition(Vec3 position) {
    if (!_parent) return;
    const Transform parent = _parent->WorldTransform();
    // A parent scaled to zero maps every position to one point, so there is no inverse and the
    // object stays where it is.
    if (parent.scaleX == 0 || parent.scaleY == 0) return;
    const Vec2 wanted{(position.x - parent.offset.x) / parent.scaleX,
                      (position.y - parent.offset.y) / parent.scaleY};
    // Only the difference goes into anchoredPosition, which leaves the anchors' share untouched.
    // With parent offset 100 and scale 2, world x 500 is 200 in the parent; if the pivot is at 150
    // now, 50 is added. The z value is ignored.
    const Vec2 now = PivotInParent();
    _layout.anchoredPosition.x += wanted.x - now.x;
    _layout.anchoredPosition.y += wanted.y - now.y;
}

// -------------------------------------------------------------------- Scene

Scene::Scene(Vec2 canvasSize) : _canvasSize(canvasSize), _root(std::make_unique<SceneObject>(*this, "")) {}

Scene::~Scene() {
    // StartRoutine released these handles from their Routine, so nothing else frees them. The body
    // runs before the members are destroyed, so the routines' locals go while the scene's objects
    // still exist.
    for (auto& e : _routines)
        if (e.handle) e.handle.destroy();
    _routines.clear();
}

// Lists switched-off objects too; the phases test activity at each call, so switching an object
// does not require a new order.
void Scene::CollectOrder(SceneObject& object, std::vector<Component*>& out) {
    for (auto& c : object._components) out.push_back(c.get());
    for (auto& child : object._children) CollectOrder(*child, out);
}

void Scene::RebuildOrder() {
    _order.clear();
    CollectOrder(*_root, _order);
    _structureChanged = false;
}

void Scene::RunStarts() {
    if (_structureChanged) RebuildOrder();
    for (std::size_t i = 0; i < _order.size(); ++i) {
        Component* c = _order[i];
        // Activity is tested when the component's turn comes, so a Start that switches a later
        // object off postpones that object's Start until a frame in which it is active again.
        if (!c->_started && c->_awoken && c->_object->ActiveInHierarchy()) {
            c->_started = true;
            c->Start();
        }
    }
}

void Scene::RunUpdates() {
    if (_structureChanged) RebuildOrder();
    // Requires _started, so an object switched on during this phase waits for the next frame's
    // RunStarts before its first Update.
    for (std::size_t i = 0; i < _order.size(); ++i)
        if (Component* c = _order[i]; c->_started && c->_object->ActiveInHierarchy()) c->Update();
}

void Scene::RunLayout() {
    if (_structureChanged) RebuildOrder();
    // Asks only for _awoken, unlike RunUpdates: an object instantiated during an Update is laid
    // out in the same frame, before its Start.
    for (std::size_t i = 0; i < _order.size(); ++i)
        if (Component* c = _order[i]; c->_awoken && c->_object->ActiveInHierarchy()) c->OnLayout();
}

// Runtime::BeginFrame has to advance the frame number between two calls; otherwise RunRoutines
// takes each wait for one begun in this frame and resumes none.
void Scene::RunFrame() {
    RunStarts();
    RunUpdates();
    RunRoutines();
    RunLayout();
}

void Scene::NotifyFocus(bool hasFocus) {
    if (_structureChanged) RebuildOrder();
    for (std::size_t i = 0; i < _order.size(); ++i)
        if (Component* c = _order[i]; c->_awoken && c->_object->ActiveInHierarchy()) c->OnApplicationFocus(hasFocus);
}

// Works on a list of its own, so hooks may change the tree's structure without disturbing the
// loops. Calling it again on the same subtree repeats no Awake, and NotifyEnabled ignores
// components already enabled.
void Scene::AwakeSubtree(SceneObject& root) {
    std::vector<Component*> comps;
    CollectOrder(root, comps);
    for (Component* c : comps) {
        if (!c->_awoken) {
            c->_awoken = true;
            c->Awake();
        }
    }
    for (Component* c : comps)
        if (c->_object->ActiveInHierarchy()) c->NotifyEnabled(true);
}

SceneObject* Scene::FindById(const std::string& id) const {
    auto it = _ids.find(id);
    return it == _ids.end() ? nullptr : it->second;
}

// The map does not own the object, and a second registration of an id replaces the first.
void Scene::RegisterId(const std::string& id, SceneObject* object) { _ids[id] = object; }

SceneObject* Scene::AddPrefab(std::unique_ptr<SceneObject> prefab) {
    // Makes the template and everything below it inactive in the hierarchy whatever their own
    // flags say. As it never hangs under _root, the phases, FindByPath and Raycast do not reach it
    // either.
    prefab->_prefabRoot = true;
    prefab->_scene = this;
    MarkActivityChanged();
    _prefabs.push_back(std::move(prefab));
    return _prefabs.back().get();
}

SceneObject* Scene::Instantiate(SceneObject& prefab, SceneObject& parent) {
    if (!_instantiator) throw std::logic_error("Scene::Instantiate: the scene has no instantiator");
    // The instantiator has to attach the copy to the parent itself. Awake follows only after it
    // returns, when the whole copy is built; a null result is passed on to the caller.
    SceneObject* copy = _instantiator(*this, prefab, parent);
    if (copy) AwakeSubtree(*copy);
    return copy;
}

namespace {
// The highest index a path part may pick among namesakes; far more objects
// than any screen holds.
constexpr int kMaxPathIndex = 999999;

// An index of -1 means that the path gave none and any namesake matches.
struct PathPart {
    std::string name;
    int index = -1;
};

std::vector<PathPart> SplitPath(const std::string& path) {
    std::vector<PathPart> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string piece = path.substr(start, end - start);
        // Empty pieces are skipped, so "/Menu//Play" and "Menu/Play/" both give Menu and Play.
        if (!piece.empty()) {
            PathPart part;
            const std::size_t hash = piece.rfind('#');
            // Only digits after the last '#' make an index: "Row#2" is the third Row, while "Row#"
            // and "Row#x" are taken whole as names.
            if (hash != std::string::npos && hash + 1 < piece.size() &&
                piece.find_first_not_of("0123456789", hash + 1) == std::string::npos) {
                part.name = piece.substr(0, hash);
                const char* first = piece.data() + hash + 1;
                const char* last = piece.data() + piece.size();
                auto [ptr, ec] = std::from_chars(first, last, part.index);
                // A number too large for int is reported through ec; one that fits but exceeds the
                // limit is caught by the last test.
                if (ec != std::errc() || ptr != last || part.index > kMaxPathIndex)
                    throw std::invalid_argument("bad index in '" + piece + "' (#i takes a whole number from 0 to " +
                                                std::to_string(kMaxPathIndex) + ")");
            } else {
                part.name = piece;
            }
            parts.push_back(std::move(part));
        }
        start = end + 1;
    }
    return parts;
}

// Counts the earlier siblings of the same name: among A, B, A the last one has index 1.
int IndexAmongNamesakes(const SceneObject& o) {
    const SceneObject* parent = o.Parent();
    if (!parent) return 0;
    int n = 0;
    for (std::size_t i = 0; i < parent->ChildCount(); ++i) {
        const SceneObject* s = parent->Child(i);
        if (s == &o) return n;
        if (s->Name() == o.Name()) ++n;
    }
    return n;
}

bool MatchesSuffix(const SceneObject& object, const std::vector<PathPart>& parts) {
    const SceneObject* o = &object;
    // Compares from the object upwards, last part first, and stops when the parts run out. For
    // "Menu/Play" it checks Play and then its parent Menu; what lies above Menu does not matter.
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (!o || !o->Parent()) return false;  // the unnamed root never matches
        if (o->Name() != it->name) return false;
        if (it->index >= 0 && IndexAmongNamesakes(*o) != it->index) return false;
        o = o->Parent();
    }
    return true;
}

void CollectMatches(SceneObject& o, const std::vector<PathPart>& parts, std::vector<SceneObject*>& out) {
    if (MatchesSuffix(o, parts)) out.push_back(&o);
    for (std::size_t i = 0; i < o.ChildCount(); ++i) CollectMatches(*o.Child(i), parts, out);
}

bool HasRaycastTarget(const SceneObject& o) {
    for (auto& c : o.Components())
        if (c->IsRaycastTarget()) return true;
    return false;
}

// Children are visited after their parent and later siblings after earlier ones, and each hit
// overwrites the one before, so the last one left is the topmost. A child outside its parent's
// rect can still be hit unless the parent clips.
void RaycastWalk(SceneObject& o, Vec2 point, SceneObject*& hit) {
    if (!o.ActiveSelf()) return;
    const Rect r = o.WorldRect();
    if (o.ClipsChildren() && !r.Contains(point)) return;
    if (o.Parent() && HasRaycastTarget(o) && r.Contains(point)) hit = &o;
    for (std::size_t i = 0; i < o.ChildCount(); ++i) RaycastWalk(*o.Child(i), point, hit);
}
}  // namespace

std::vector<SceneObject*> Scene::FindByPath(const std::string& path) const {
    std::vector<SceneObject*> out;
    const auto parts = SplitPath(path);
    // With no parts MatchesSuffix would accept every object, so an empty path returns nothing.
    // Otherwise the matches come in tree order, hidden objects included.
    if (parts.empty()) return out;
    CollectMatches(*_root, parts, out);
    return out;
}

SceneObject* Scene::Raycast(Vec2 point) const {
    SceneObject* hit = nullptr;
    RaycastWalk(*_root, point, hit);
    return hit;
}

// Lets a parent answer for its children: a click that hits a label inside a button goes to the
// button if the label does not want clicks. A null start gives nullptr.
SceneObject* Scene::FindHandler(SceneObject* from, PointerInterest interest) {
    for (SceneObject* o = from; o; o = o->Parent())
        for (auto& c : o->Components())
            if (c->PointerInterests() & interest) return o;
    return nullptr;
}

// ----------------------------------------------------------------- Routines

std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
    auto& rt = Runtime::Current();
    waitKind = WaitKind::Seconds;
    waitSeconds = w.seconds;
    waitStart = rt.Time();
    // Recorded besides the time so that even WaitSeconds{0} lasts until a later frame.
    waitFrame = rt.FrameCount();
    return {};
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    waitKind = WaitKind::Frame;
    waitFrame = Runtime::Current().FrameCount();
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    waitKind = WaitKind::Until;
    // Moved into the promise, which lives as long as the coroutine, because RunRoutines calls it
    // in later frames.
    condition = std::move(w.condition);
    waitFrame = Runtime::Current().FrameCount();
    return {};
}

void Scene::StartRoutine(Routine routine, SceneObject& owner) {
    // The handle has not been released at this point, so the Routine parameter still owns the
    // coroutine and destroys it on return.
    if (!routine.Valid() || !owner.ActiveInHierarchy()) return;  // dropped, as if never started
    RoutineEntry entry;
    entry.handle = routine.Release();
    entry.owner = &owner;
    _routines.push_back(entry);
    ResumeEntry(_routines.size() - 1);
    // When a running routine starts another, the depth is above zero and the sweep is left to the
    // outer call, whose index must not shift.
    if (_routineDepth == 0) SweepRoutines();
}

void Scene::ResumeEntry(std::size_t index) {
    // The handle is copied because the resumed code may start routines and so reallocate the
    // vector, which would leave a reference into it dangling.
    Routine::Handle h = _routines[index].handle;
    _routines[index].running = true;
    ++_routineDepth;
    h.resume();
    --_routineDepth;
    // The vector may have grown while the routine ran; the entry keeps its index.
    _routines[index].running = false;
    // The promise caught whatever the routine threw, which also ended it. Reporting the error here
    // lets the frame go on with the other routines.
    if (h.done() && h.promise().error) {
        try {
            std::rethrow_exception(h.promise().error);
        } catch (const std::exception& e) {
            DebugLog(std::string("routine stopped by an error: ") + e.what());
        } catch (...) {
            DebugLog("routine stopped by an unknown error");
        }
        h.promise().error = nullptr;
    }
}

void Scene::RunRoutines() {
    auto& rt = Runtime::Current();
    const long long frame = rt.FrameCount();
    const double time = rt.Time();
    // Routines started during the loop are appended beyond n; their first part has already run
    // inside StartRoutine.
    const std::size_t n = _routines.size();
    // Held above zero so that nothing swept shifts the entries under the loop.
    ++_routineDepth;
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry& e = _routines[i];
        if (e.cancelled || !e.handle || e.handle.done()) continue;
        auto& p = e.handle.promise();
        // The wait began in this very frame. A wait of 1 s begun in frame 10 at time 5.0 is first
        // looked at in frame 11 and ends in the first frame whose time is 6.0 or later.
        if (frame <= p.waitFrame) continue;
        bool ready = false;
        switch (p.waitKind) {
            case Routine::WaitKind::Seconds: ready = time - p.waitStart >= p.waitSeconds; break;
            case Routine::WaitKind::Frame: ready = true; break;
            // An empty condition counts as fulfilled, since calling an empty std::function would
            // throw. A real one may start routines and move the entries, so the entry is looked up
            // anew afterwards; the promise itself stays put.
            case Routine::WaitKind::Until: ready = !p.condition || p.condition(); break;
            case Routine::WaitKind::None: ready = true; break;
        }
        // The condition may have switched the owner off.
        if (ready && !_routines[i].cancelled) ResumeEntry(i);
    }
    --_routineDepth;
    SweepRoutines();
}

// Destroying a suspended coroutine runs the destructors of its locals. remove_if keeps the
// survivors in order, so routines are resumed in the order in which they were started.
void Scene::SweepRoutines() {
    auto dead = [](RoutineEntry& e) {
        if (e.running) return false;
        if (e.cancelled || !e.handle || e.handle.done()) {
            if (e.handle) e.handle.destroy();
            e.handle = {};
            return true;
        }
        return false;
    };
    _routines.erase(std::remove_if(_routines.begin(), _routines.end(), dead), _routines.end());
}

void Scene::OnObjectsDisabled(const std::vector<SceneObject*>& objects) {
    // Cancelling is final: switching the owner on again does not revive the routine. A routine
    // that switches off its own object is only marked here, runs on to its next wait or its end,
    // and is destroyed by the sweep after that.
    for (auto& e : _routines)
        if (std::find(objects.begin(), objects.end(), e.owner) != objects.end()) e.cancelled = true;
    if (_routineDepth == 0) SweepRoutines();
}

// Entries that are cancelled or finished may still await the sweep, so the size of the list would
// count too many.
std::size_t Scene::RunningRoutineCount() const {
    std::size_t n = 0;
    for (auto& e : _routines)
        if (!e.cancelled && e.handle && !e.handle.done()) ++n;
    return n;
}

}  // namespace zembrio
