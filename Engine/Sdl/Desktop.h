#pragma once
// The app as a desktop program on SDL2: a resizable window showing the
// portrait canvas letterboxed, mouse and touch input, window focus, sound
// out, microphone in, links through SDL_OpenURL.

#include <string>

#include "Engine/App.h"

namespace zembrio {

struct DesktopOptions {
    std::string storePath;   // "" is zembrio.db in SDL_GetPrefPath's folder
    std::string scriptPath;  // "" runs until the window closes
    AppConfig app;
    int windowWidth = 540;
    int windowHeight = 960;
};

// Returns the process exit code. Without a display it prints one message
// naming --headless and xvfb-run and returns non-zero.
int RunDesktop(const DesktopOptions& options);

}  // namespace zembrio
