#include "Assets/Scripts/Menu.h"

#include "Engine/Registry.h"

namespace zembrio {

ZEMBRIO_COMPONENT(Menu) {}

}  // namespace zembrio
