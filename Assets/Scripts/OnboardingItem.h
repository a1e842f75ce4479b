#pragma once
// One onboarding page: a plain record filled in the scene.

#include "Engine/Scene.h"

namespace zembrio {

class OnboardingItem : public Component {
public:
    // The page's texts; only the current page shows them.
    SceneObject* Texts = nullptr;
};

}  // namespace zembrio
