#include "Assets/Scripts/Translator.h"

#include "Engine/Registry.h"

namespace zembrio {

ZEMBRIO_COMPONENT(Translator) {}

}  // namespace zembrio
