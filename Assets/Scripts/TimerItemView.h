#pragma once
// One option of the emoji board's loop timer: ticking its toggle sets the
// board's timer to this option's time.

#include "Engine/Scene.h"

namespace zembrio {

class Toggle;

class TimerItemView : public Component {
public:
    zembrio::Toggle* Toggle = nullptr;
    float Value = 0;  // seconds

    // Bound to the toggle's change; unticking does nothing.
    void OnClickToggle(bool isOn);
};

}  // namespace zembrio
