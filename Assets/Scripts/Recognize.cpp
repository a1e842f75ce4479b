#include "Assets/Scripts/Recognize.h"

#include "Engine/Registry.h"

namespace zembrio {

ZEMBRIO_COMPONENT(Recognize) {}

}  // namespace zembrio
