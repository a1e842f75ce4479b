#pragma once

#include "Assets/Scripts/Screen.h"

namespace zembrio {

class Menu : public Screen {
public:
};

}  // namespace zembrio
