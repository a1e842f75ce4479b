/*
 * Registers the component with an empty body, having nothing to link.
 */
#include "Assets/Scripts/Splash.h"

#include "Engine/Registry.h"

namespace zembrio {

ZEMBRIO_COMPONENT(Splash) {}

}  // namespace zembrio
