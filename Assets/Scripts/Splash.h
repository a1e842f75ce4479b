#pragma once
// The first screen at the first start. It has no behaviour of its own: the
// scene binds its control to GameManager::OnClickSkipSplash.

#include "Assets/Scripts/Screen.h"

namespace zembrio {

class Splash : public Screen {};

}  // namespace zembrio
