/*
 * Registers the page component and its one link, the texts.
 */
#include "Assets/Scripts/OnboardingItem.h"

#include "Engine/Registry.h"

namespace zembrio {

ZEMBRIO_COMPONENT(OnboardingItem) { type.Link("Texts", &OnboardingItem::Texts); }

}  // namespace zembrio
