#pragma once
// The base of every screen: Show switches the screen's own object on, Hide
// switches it off. An override calls the base first, then does its own work.

#include <cstddef>
#include <vector>

#include "Engine/Scene.h"

namespace zembrio {

class Screen : public Component {
public:
    virtual void Show();
    virtual void Hide();

protected:
    // Hides every object of `objects`, then shows the one at `index`.
    static void ShowOnly(const std::vector<SceneObject*>& objects, std::size_t index);
};

}  // namespace zembrio
