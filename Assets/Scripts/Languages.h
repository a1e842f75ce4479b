#pragma once

#include "Assets/Scripts/Screen.h"

namespace zembrio {

class Languages : public Screen {
public:
};

}  // namespace zembrio
