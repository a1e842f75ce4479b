#pragma once

#include "Assets/Scripts/Screen.h"

namespace zembrio {

class Recognize : public Screen {
public:
};

}  // namespace zembrio
