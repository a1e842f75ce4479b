#pragma once
// The main menu. Its buttons are bound in the scene to the controller's
// navigation handlers; its own behaviour is a caption that only narrow
// displays show.

#include "Assets/Scripts/Screen.h"

namespace zembrio {

class Menu : public Screen {
public:
    // Shown only while the display is at most this many pixels wide.
    static constexpr int kCaptionMaxWidth = 1500;

    SceneObject* MenuText = nullptr;

    void Show() override;
};

}  // namespace zembrio
