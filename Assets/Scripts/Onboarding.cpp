#include "Assets/Scripts/Onboarding.h"

#include "Engine/Registry.h"

namespace zembrio {

ZEMBRIO_COMPONENT(Onboarding) {}

}  // namespace zembrio
