#pragma once

#include "Assets/Scripts/Screen.h"

namespace zembrio {

class Splash : public Screen {
public:
};

}  // namespace zembrio
