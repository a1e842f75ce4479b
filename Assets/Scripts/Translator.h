#pragma once

#include "Assets/Scripts/Screen.h"

namespace zembrio {

class Translator : public Screen {
public:
};

}  // namespace zembrio
