#pragma once

#include "Assets/Scripts/Screen.h"

namespace zembrio {

class Emoji : public Screen {
public:
};

}  // namespace zembrio
