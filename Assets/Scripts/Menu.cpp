#include "Assets/Scripts/Menu.h"

#include "Engine/Registry.h"
#include "Engine/Runtime.h"

namespace zembrio {

void Menu::Show() {
    Screen::Show();
    MenuText->SetActive(ScreenWidth() <= kCaptionMaxWidth);
    // Leaving the menu stopped the routine that would have hidden it.
    SaveFailedNotice->SetActive(false);
}

void Menu::ShowSaveFailedNotice() { StartRoutine(FlashSaveFailedNotice()); }

Routine Menu::FlashSaveFailedNotice() {
    SaveFailedNotice->SetActive(true);
    co_await WaitSeconds{kSaveFailedNoticeSeconds};
    SaveFailedNotice->SetActive(false);
}

ZEMBRIO_COMPONENT(Menu) {
    type.Link("MenuText", &Menu::MenuText);
    type.Link("SaveFailedNotice", &Menu::SaveFailedNotice);
}

}  // namespace zembrio
