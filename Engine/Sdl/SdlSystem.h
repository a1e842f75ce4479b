#pragma once
// The system services of the desktop: links through SDL_OpenURL (no shell
// is involved), the platform from SDL_GetPlatform, the debug log on
// standard error, the language from the user's preferred locales. There is
// no Android bridge here.

#include <optional>
#include <string>

#include "Engine/System.h"

namespace zembrio {

// "Android" and "iOS" are the phones; every other name is a desktop.
RuntimePlatform PlatformFromName(const std::string& sdlPlatform);

class SdlSystem : public SystemServices {
public:
    void OpenURL(const std::string& url) override;
    RuntimePlatform Platform() override;
    void Log(const std::string& line) override;
    AndroidBridge* Bridge() override { return nullptr; }
    std::string SystemLanguage() override;

    // The last link the app asked to open, whether or not a handler took it.
    const std::optional<std::string>& LastLink() const { return _lastLink; }

private:
    std::optional<std::string> _lastLink;
};

}  // namespace zembrio
