#pragma once

#include "Assets/Scripts/Screen.h"

namespace zembrio {

class SpeakTranslationResult : public Screen {
public:
};

}  // namespace zembrio
