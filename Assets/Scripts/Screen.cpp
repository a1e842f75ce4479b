#include "Assets/Scripts/Screen.h"

#include "Engine/Registry.h"

namespace zembrio {

void Screen::Show() { Object().SetActive(true); }

void Screen::Hide() { Object().SetActive(false); }

}  // namespace zembrio
