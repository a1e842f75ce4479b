#pragma once
// The main menu. Its buttons are bound in the scene to the controller's
// navigation handlers; its own behaviour is a caption that only narrow
// displays show, and a short notice when a save was refused.

#include "Assets/Scripts/Screen.h"
#include "Engine/Routine.h"

namespace zembrio {

class Menu : public Screen {
public:
    // Shown only while the display is at most this many pixels wide.
    static constexpr int kCaptionMaxWidth = 1500;

    // How long the notice of a refused save stays.
    static constexpr float kSaveFailedNoticeSeconds = 3;

    SceneObject* MenuText = nullptr;
    SceneObject* SaveFailedNotice = nullptr;

    // Hides a notice left from an earlier showing.
    void Show() override;
    // Shows the notice for kSaveFailedNoticeSeconds; the menu must be shown.
    void ShowSaveFailedNotice();

private:
    Routine FlashSaveFailedNotice();
};

}  // namespace zembrio
