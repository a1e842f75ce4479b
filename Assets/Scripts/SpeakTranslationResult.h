#pragma once

#include "Assets/Scripts/Screen.h"

namespace zembrio {

// The outcome of the voice test of the last recording.
enum class ResultType : int { Normal = 0, Failed = 1 };

class SpeakTranslationResult : public Screen {
public:
};

}  // namespace zembrio
