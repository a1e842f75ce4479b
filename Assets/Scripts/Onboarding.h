#pragma once

#include "Assets/Scripts/Screen.h"

namespace zembrio {

class Onboarding : public Screen {
public:
};

}  // namespace zembrio
