/*
 * Serves the engine's system requests through SDL, and logs to standard error, where a link that
 * fails to open is reported too.
 */
#include "Engine/Sdl/SdlSystem.h"

#include <cctype>
#include <cstdio>

#include <SDL2/SDL.h>

namespace zembrio {

RuntimePlatform PlatformFromName(const std::string& sdlPlatform) {
    if (sdlPlatform == "Android") return RuntimePlatform::Android;
    if (sdlPlatform == "iOS") return RuntimePlatform::IPhone;
    return RuntimePlatform::Other;
}

void SdlSystem::OpenURL(const std::string& url) {
    _lastLink = url;
    if (SDL_OpenURL(url.c_str()) != 0) Log("opening " + url + " failed: SDL_OpenURL: " + SDL_GetError());
}

RuntimePlatform SdlSystem::Platform() { return PlatformFromName(SDL_GetPlatform()); }

void SdlSystem::Log(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

std::string SdlSystem::SystemLanguage() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return "";
    std::string language;
    if (locales[0].language) language = locales[0].language;
    // The locale list belongs to the caller; `language` holds its own copy of the text by now.
    SDL_free(locales);
    // The cast matters: std::tolower is undefined for a negative char.
    for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return language;
}

}  // namespace zembrio
