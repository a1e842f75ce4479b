#include "Assets/Scripts/SpeakTranslationResult.h"

#include "Engine/Registry.h"

namespace zembrio {

ZEMBRIO_COMPONENT(SpeakTranslationResult) {}

}  // namespace zembrio
