#include "Assets/Scripts/Menu.h"

#include "Engine/Registry.h"
#include "Engine/Runtime.h"

namespace zembrio {

void Menu::Show() {
    Screen::Show();
    MenuText->SetActive(ScreenWidth() <= kCaptionMaxWidth);
}

ZEMBRIO_COMPONENT(Menu) { type.Link("MenuText", &Menu::MenuText); }

}  // namespace zembrio
