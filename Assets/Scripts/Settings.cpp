#include "Assets/Scripts/Settings.h"

#include "Engine/Registry.h"

namespace zembrio {

ZEMBRIO_COMPONENT(Settings) {}

}  // namespace zembrio
