#include "Assets/Scripts/CryTranslationResult.h"

#include "Engine/Registry.h"

namespace zembrio {

ZEMBRIO_COMPONENT(CryTranslationResult) {}

}  // namespace zembrio
