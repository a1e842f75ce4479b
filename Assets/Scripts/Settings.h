#pragma once

#include "Assets/Scripts/Screen.h"

namespace zembrio {

class Settings : public Screen {
public:
};

}  // namespace zembrio
