/*
 * Looks up the locale for a language code in the shared localisation object and hands the result
 * back as its selection.
 */
#include "Assets/Scripts/Languages.h"

#include "Engine/Localization.h"
#include "Engine/Registry.h"
#include "Engine/Runtime.h"

namespace zembrio {

void Languages::SetNewLocale(std::string languageCode) {
    Localization& locale = Localisation();
    locale.SetSelectedLocale(locale.GetLocale(languageCode));
}

ZEMBRIO_COMPONENT(Languages) { type.Handler("SetNewLocale", &Languages::SetNewLocale); }

}  // namespace zembrio
