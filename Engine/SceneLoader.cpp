#include "Engine/SceneLoader.h"

#include <filesystem>
#include <map>
#include <unordered_map>

#include "Engine/TextFile.h"
#include "Engine/Wav.h"

namespace zembrio {

namespace {

namespace fs = std::filesystem;
using IdMap = std::unordered_map<std::string, SceneObject*>;

// How deep objects may nest, counting from the top of the scene or of a
// prefab; the shipped scene uses a handful of levels.
constexpr int kMaxObjectDepth = 64;

// `file` as one spelling, so that an include loop is seen however its
// paths are written.
std::string SameFile(const std::string& file) {
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(file, ec);
    return ec ? file : p.string();
}

// The objects and components of a tree, numbered depth first (an object's
// components before its children), as CloneTree makes them.
struct TreeIndex {
    std::unordered_map<const SceneObject*, std::size_t> objects;
    std::unordered_map<const Component*, std::size_t> components;
    std::vector<const Component*> componentList;
};

void IndexTree(const SceneObject& object, TreeIndex& index) {
    index.objects.emplace(&object, index.objects.size());
    for (auto& c : object.Components()) {
        index.components.emplace(c.get(), index.componentList.size());
        index.componentList.push_back(c.get());
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) IndexTree(*object.Child(i), index);
}

// What CloneTree made, in TreeIndex's numbering.
struct Clone {
    std::unique_ptr<SceneObject> root;
    std::vector<SceneObject*> objects;
    std::vector<Component*> components;
};

class CloneLinks : public LinkMap {
public:
    CloneLinks(const TreeIndex& index, const Clone& clone) : _index(index), _clone(clone) {}
    SceneObject* Map(SceneObject* object) const override {
        auto it = _index.objects.find(object);
        return it == _index.objects.end() ? object : _clone.objects[it->second];
    }
    Component* Map(Component* component) const override {
        auto it = _index.components.find(component);
        return it == _index.components.end() ? component : _clone.components[it->second];
    }

private:
    const TreeIndex& _index;
    const Clone& _clone;
};

// The objects and components of `from`'s subtree, made in the order the
// loader makes them from the scene file. Every component of a prefab was
// made by the loader, so it knows its type.
std::unique_ptr<SceneObject> CloneObjects(Scene& scene, const SceneObject& from, Clone& out) {
    auto object = std::make_unique<SceneObject>(scene, from.Name());
    out.objects.push_back(object.get());
    object->SetActive(from.ActiveSelf());  // not yet in a tree: no notifications
    object->Layout() = from.Layout();
    object->SetLocalScale(from.LocalScale());
    for (auto& c : from.Components()) {
        const TypeInfo* type = c->Type();
        Component* made = object->AddComponent(type->create());
        SceneLoader::SetType(*made, type);
        out.components.push_back(made);
    }
    for (std::size_t i = 0; i < from.ChildCount(); ++i) object->AddChild(CloneObjects(scene, *from.Child(i), out));
    return object;
}

// A copy of the tree `from` (numbered by `index`) with every registered
// field set as in `from`; links into `from`'s tree go to the copy's own
// objects and components, links elsewhere stay.
Clone CloneTree(Scene& scene, const SceneObject& from, const TreeIndex& index) {
    Clone clone;
    clone.objects.reserve(index.objects.size());
    clone.components.reserve(index.componentList.size());
    clone.root = CloneObjects(scene, from, clone);
    const CloneLinks links(index, clone);
    for (std::size_t i = 0; i < clone.components.size(); ++i) {
        const Component& source = *index.componentList[i];
        for (const FieldInfo& field : source.Type()->fields) field.copy(*clone.components[i], source, links);
    }
    return clone;
}

// What every load and every later prefab copy share: the asset folder, the
// sounds read so far, and what prefab copies are made from.
struct Shared {
    std::string assetDir;
    std::map<std::string, SoundClipPtr> sounds;
    // A private copy of a prefab taken right after the load, so that copies
    // are made as the scene file describes the prefab, whatever is done to
    // the scene's prefab object later. It stays outside the scene and is
    // never awoken.
    struct PrefabSource {
        std::unique_ptr<SceneObject> master;
        TreeIndex index;  // of `master`
    };
    std::unordered_map<const SceneObject*, PrefabSource> prefabs;
};

class Loader : public LoadContext {
public:
    Loader(Scene& scene, std::shared_ptr<Shared> shared) : _scene(scene), _shared(std::move(shared)) {}

    SceneObject& ResolveId(const std::string& id) override {
        if (_localIds) {
            auto it = _localIds->find(id);
            if (it != _localIds->end()) return *it->second;
        }
        if (SceneObject* o = _scene.FindById(id)) return *o;
        throw FieldError("unknown id '" + id + "'");
    }

    SoundClipPtr LoadSound(const std::string& file) override {
        auto it = _shared->sounds.find(file);
        if (it != _shared->sounds.end()) return it->second;
        const std::string path = (fs::path(_shared->assetDir) / "Sounds" / file).string();
        std::string error;
        auto clip = wav::DecodeFile(path, fs::path(file).stem().string(), error);
        if (!clip) throw FieldError("cannot read sound file: " + error);
        _shared->sounds[file] = clip;
        return clip;
    }

    [[noreturn]] static void Fail(const std::string& file, const std::string& path, const std::string& what) {
        throw SceneError(file + ": " + (path.empty() ? std::string("(top)") : path) + ": " + what);
    }

    // Resolves {"include": FILE} entries, relative to the including file.
    const Json& Expand(const Json& j, std::string& file, const std::string& path) {
        if (!j.is_object()) Fail(file, path, "an object must be a JSON object");
        if (!j.contains("include")) return j;
        if (j.size() != 1 || !j["include"].is_string())
            Fail(file, path, "an include stands alone: {\"include\": \"File.json\"}");
        const std::string included = (fs::path(file).parent_path() / j["include"].get<std::string>()).string();
        const std::string same = SameFile(included);
        for (const std::string& open : _includes) {
            if (open != same) continue;
            std::string loop;
            for (const std::string& f : _includes) loop += f + " -> ";
            Fail(file, path, "the include of '" + included + "' makes a loop: " + loop + same);
        }
        std::string text, error;
        if (!ReadTextFile(included, text, error)) Fail(file, path, "included file: " + error);
        auto doc = std::make_unique<Json>();
        if (!ParseJson(text, *doc, error)) Fail(included, path, "not valid JSON: " + error);
        _includes.push_back(same);
        file = included;
        _docs.push_back(std::move(doc));
        return Expand(*_docs.back(), file, path);
    }

    // Creates the object and its subtree with their components; fields are
    // set later, once every object exists.
    std::unique_ptr<SceneObject> Build(const Json& source, std::string file, const std::string& parentPath,
                                       IdMap* ids, bool global) {
        // The files this object came through are open until its subtree is built.
        const std::size_t openIncludes = _includes.size();
        const Json& j = Expand(source, file, parentPath);
        std::string name;
        if (!j.contains("name") || !j["name"].is_string())
            Fail(file, parentPath, "every object needs a \"name\" text");
        name = j["name"].get<std::string>();
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        if (_depth >= kMaxObjectDepth)
            Fail(file, path, "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
        auto object = std::make_unique<SceneObject>(_scene, name);
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const Json& v = it.value();
            if (key == "name") continue;
            if (key == "id") {
                if (!v.is_string() || v.get<std::string>().empty()) Fail(file, path, "\"id\" must be a non-empty text");
                const std::string id = v.get<std::string>();
                if (global) {
                    if (_scene.FindById(id)) Fail(file, path, "id '" + id + "' is used twice");
                    _scene.RegisterId(id, object.get());
                } else {
                    if (ids->count(id)) Fail(file, path, "id '" + id + "' is used twice");
                    (*ids)[id] = object.get();
                }
            } else if (key == "active") {
                if (!v.is_boolean()) Fail(file, path, "\"active\" must be true or false");
                object->SetActive(v.get<bool>());  // not yet in a tree: no notifications
            } else if (key == "rect") {
                ReadRect(object->Layout(), v, file, path);
            } else if (key == "scale") {
                try {
                    Vec3 s;
                    FieldCodec<Vec3>::Load(s, v, *this);
                    object->SetLocalScale(s);
                } catch (const FieldError& e) {
                    Fail(file, path, std::string("scale: ") + e.what());
                }
            } else if (key == "components") {
                if (!v.is_array()) Fail(file, path, "\"components\" must be a list");
                for (const Json& cj : v) {
                    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                        Fail(file, path, "every component needs a \"type\"");
                    const std::string typeName = cj["type"].get<std::string>();
                    const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
                    if (!type) Fail(file, path, "unknown component type '" + typeName + "'");
                    Component* c = object->AddComponent(type->create());
                    SceneLoader::SetType(*c, type);
                    _pending.push_back({c, &cj, file, path, ids});
                }
            } else if (key == "children") {
                if (!v.is_array()) Fail(file, path, "\"children\" must be a list");
            } else {
                Fail(file, path, "unknown key '" + key + "'");
            }
        }
        if (j.contains("children")) {
            ++_depth;
            for (const Json& child : j["children"]) object->AddChild(Build(child, file, path, ids, global));
            --_depth;
        }
        _includes.resize(openIncludes);
        return object;
    }

    void SetFields() {
        for (auto& p : _pending) {
            _localIds = p.ids;
            const TypeInfo* type = p.component->Type();
            for (auto it = p.json->begin(); it != p.json->end(); ++it) {
                if (it.key() == "type") continue;
                const FieldInfo* field = type->FindField(it.key());
                if (!field) Fail(p.file, p.path, type->name + ": unknown field '" + it.key() + "'");
                try {
                    field->load(*p.component, it.value(), *this);
                } catch (const FieldError& e) {
                    Fail(p.file, p.path, type->name + "." + it.key() + ": " + e.what());
                }
            }
            for (auto& field : type->fields)
                if (field.required && !p.json->contains(field.name))
                    Fail(p.file, p.path, type->name + "." + field.name + ": missing link (the scene must set it)");
        }
        _pending.clear();
        _localIds = nullptr;
    }

    static void ReadRect(RectLayout& r, const Json& v, const std::string& file, const std::string& path) {
        if (!v.is_object()) Fail(file, path, "\"rect\" must be an object");
        auto vec = [&](const char* key, Vec2& out) {
            const Json& a = v[key];
            if (!a.is_array() || a.size() != 2 || !a[0].is_number() || !a[1].is_number())
                Fail(file, path, std::string("rect.") + key + ": expected [x, y]");
            out = {a[0].get<float>(), a[1].get<float>()};
        };
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string& k = it.key();
            if (k == "anchorMin") vec("anchorMin", r.anchorMin);
            else if (k == "anchorMax") vec("anchorMax", r.anchorMax);
            else if (k == "anchor") { vec("anchor", r.anchorMin); r.anchorMax = r.anchorMin; }
            else if (k == "pivot") vec("pivot", r.pivot);
            else if (k == "pos") vec("pos", r.anchoredPosition);
            else if (k == "size") vec("size", r.sizeDelta);
            else Fail(file, path, "rect: unknown key '" + k + "'");
        }
    }

    void LoadDocument(const Json& doc, const std::string& file) {
        _includes = {SameFile(file)};
        if (!doc.is_object()) Fail(file, "", "the scene must be a JSON object");
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "canvas" && it.key() != "objects" && it.key() != "prefabs")
                Fail(file, "", "unknown key '" + it.key() + "'");
        if (doc.contains("canvas")) {
            const Json& c = doc["canvas"];
            if (!c.is_array() || c.size() != 2 || !c[0].is_number() || !c[1].is_number())
                Fail(file, "", "\"canvas\" must be [width, height]");
            _scene.SetCanvasSize({c[0].get<float>(), c[1].get<float>()});
        }
        if (doc.contains("prefabs")) {
            if (!doc["prefabs"].is_array()) Fail(file, "", "\"prefabs\" must be a list");
            for (const Json& pj : doc["prefabs"]) {
                std::string pfile = file;
                const std::size_t openIncludes = _includes.size();
                const Json& expanded = Expand(pj, pfile, "");
                // Ids inside a prefab belong to each copy; the prefab's own id is
                // global, and inside each copy it names that copy's root (so a
                // control of the copy can be bound to the copy's own root).
                auto ids = std::make_unique<IdMap>();
                std::string rootId;
                if (expanded.contains("id") && expanded["id"].is_string()) rootId = expanded["id"].get<std::string>();
                auto prefab = Build(expanded, pfile, "", ids.get(), false);
                SceneObject* p = _scene.AddPrefab(std::move(prefab));
                if (!rootId.empty()) {
                    if (_scene.FindById(rootId)) Fail(pfile, p->Name(), "id '" + rootId + "' is used twice");
                    _scene.RegisterId(rootId, p);
                }
                _shared->prefabs[p];  // copied once every field is set, below
                _idMaps.push_back(std::move(ids));
                _includes.resize(openIncludes);
            }
        }
        if (doc.contains("objects")) {
            if (!doc["objects"].is_array()) Fail(file, "", "\"objects\" must be a list");
            for (const Json& oj : doc["objects"]) _scene.Root().AddChild(Build(oj, file, "", nullptr, true));
        }
        SetFields();
        for (auto& [prefab, source] : _shared->prefabs) {
            TreeIndex index;
            IndexTree(*prefab, index);
            source.master = CloneTree(_scene, *prefab, index).root;
            IndexTree(*source.master, source.index);
        }
    }

private:
    struct Pending {
        Component* component;
        const Json* json;
        std::string file;
        std::string path;
        IdMap* ids;
    };
    Scene& _scene;
    std::shared_ptr<Shared> _shared;
    std::vector<Pending> _pending;
    std::vector<std::unique_ptr<Json>> _docs;
    std::vector<std::unique_ptr<IdMap>> _idMaps;
    IdMap* _localIds = nullptr;
    std::vector<std::string> _includes;  // the scene file, then the includes being expanded
    int _depth = 0;                      // of the object being built below its top
};

void LoadInto(Scene& scene, const std::string& text, const std::string& file, const std::string& assetDir) {
    auto shared = std::make_shared<Shared>();
    shared->assetDir = assetDir;
    Json doc;
    std::string error;
    if (!ParseJson(text, doc, error)) throw SceneError(file + ": not valid JSON: " + error);
    {
        Loader loader(scene, shared);
        loader.LoadDocument(doc, file);
    }
    // A copy is made from the prefab's master, so it needs no loader.
    scene.SetInstantiator([shared](Scene& s, SceneObject& prefab, SceneObject& parent) {
        auto it = shared->prefabs.find(&prefab);
        if (it == shared->prefabs.end()) throw SceneError("Instantiate: '" + prefab.Name() + "' is not a prefab");
        return parent.AddChild(CloneTree(s, *it->second.master, it->second.index).root);
    });
    scene.AwakeSubtree(scene.Root());
}

}  // namespace

void SceneLoader::Load(Scene& scene, const std::string& file, const std::string& assetDir) {
    std::string text, error;
    if (!ReadTextFile(file, text, error)) throw SceneError(file + ": the scene file: " + error);
    LoadInto(scene, text, file, assetDir);
}

void SceneLoader::LoadText(Scene& scene, const std::string& text, const std::string& file,
                           const std::string& assetDir) {
    LoadInto(scene, text, file, assetDir);
}

}  // namespace zembrio
