/*
 * Shows and hides by the active flag alone.
 */
#include "Assets/Scripts/Screen.h"

#include "Engine/Registry.h"

namespace zembrio {

void Screen::Show() { Object().SetActive(true); }

void Screen::Hide() { Object().SetActive(false); }

void Screen::ShowOnly(const std::vector<SceneObject*>& objects, std::size_t index) {
    for (SceneObject* o : objects) o->SetActive(false);
    // The index must be below the list's size, so the list can't be empty.
    objects[index]->SetActive(true);
}

}  // namespace zembrio
