#pragma once

#include "Assets/Scripts/Screen.h"

namespace zembrio {

class SoundHistory : public Screen {
public:
};

}  // namespace zembrio
