#include "Assets/Scripts/Emoji.h"

#include "Engine/Registry.h"

namespace zembrio {

ZEMBRIO_COMPONENT(Emoji) {}

}  // namespace zembrio
