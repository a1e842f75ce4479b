#include "Assets/Scripts/Languages.h"

#include "Engine/Registry.h"

namespace zembrio {

ZEMBRIO_COMPONENT(Languages) {}

}  // namespace zembrio
