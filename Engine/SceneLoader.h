#pragma once
// Reads a scene file into a Scene. Layout of the file:
//
// {
//   "canvas": [1080, 1920],
//   "objects": [ OBJECT, ... ],      the tree under the root
//   "prefabs": [ OBJECT, ... ]       templates, copied by Scene::Instantiate
// }
// OBJECT: {
//   "name": "Menu", "id": "menu", "active": true,
//   "rect": {"anchorMin": [0,0], "anchorMax": [1,1], "pivot": [0.5,0.5],
//            "pos": [0,0], "size": [0,0]},
//   "scale": [1,1,1],
//   "components": [ {"type": "Menu", "MenuText": "menuText"}, ... ],
//   "children": [ OBJECT, ... ]
// }
// A link is the id of an object; a link to a component names the object
// that carries it. An event is a list of {"target": ID, "handler": NAME,
// "arg": VALUE, "component": TYPE}; "component" is needed only when several
// components of the target have a handler of that name.
//
// Every error stops the load with one message naming the file, the object
// path and the field.

#include <string>

#include "Engine/Registry.h"
#include "Engine/Scene.h"

namespace zembrio {

class SceneLoader {
public:
    // Fills `scene` from `file`; sounds come from <assetDir>/Sounds/.
    // Throws SceneError. Components are awoken at the end.
    static void Load(Scene& scene, const std::string& file, const std::string& assetDir);
    // Same, from JSON text (tests); `file` names it in messages.
    static void LoadText(Scene& scene, const std::string& text, const std::string& file,
                         const std::string& assetDir);
    // Records which registered type made a component (for its bindings).
    static void SetType(Component& component, const TypeInfo* type) { component._type = type; }
};

}  // namespace zembrio
