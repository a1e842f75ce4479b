#pragma once

#include "Assets/Scripts/Screen.h"

namespace zembrio {

class CryTranslationResult : public Screen {
public:
};

}  // namespace zembrio
