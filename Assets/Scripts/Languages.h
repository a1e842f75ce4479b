#pragma once
// The language screen: each language button passes its code to
// SetNewLocale, which makes that locale the selected one; every localised
// text then follows at once.

#include <string>

#include "Assets/Scripts/Screen.h"

namespace zembrio {

// The interface languages the app offers. SetNewLocale takes the code as text.
enum class LanguageCode : int { ru = 0, en = 1, es = 2, ja = 3 };

class Languages : public Screen {
public:
    // A code that names no available locale changes nothing.
    void SetNewLocale(std::string languageCode);
};

}  // namespace zembrio
