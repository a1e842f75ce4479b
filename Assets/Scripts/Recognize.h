#pragma once
// Between a recording and its result: ticks the analysis steps one by one,
// each followed by a random pause, then opens the result screen of the mode.
// It never reads the recording.

#include <vector>

#include "Assets/Scripts/Screen.h"
#include "Engine/Routine.h"

namespace zembrio {

class Toggle;

class Recognize : public Screen {
public:
    // Scene setting: the analysis steps, in the order of ticking.
    std::vector<Toggle*> Options;

    void Show() override;

private:
    Routine WaitAnimation();
    float GetDelay();  // 1 to 3 seconds, both ends possible
};

}  // namespace zembrio
