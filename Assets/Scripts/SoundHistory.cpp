#include "Assets/Scripts/SoundHistory.h"

#include "Engine/Registry.h"

namespace zembrio {

ZEMBRIO_COMPONENT(SoundHistory) {}

}  // namespace zembrio
