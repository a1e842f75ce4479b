#pragma once
// The one playback device. Its callback, on SDL's audio thread, asks the
// Mixer for the next samples; the Mixer takes its own lock, so voice changes
// on the frame thread never race it. The device may give another rate,
// channel count or buffer size than asked for; mixing uses what it gave.

#include <string>

#include <SDL2/SDL.h>

namespace zembrio {

class Mixer;

class SdlAudioOutput {
public:
    SdlAudioOutput() = default;
    ~SdlAudioOutput() { Close(); }
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    // False with `error` when no output device opens.
    bool Open(Mixer& mixer, std::string& error);
    // Safe to repeat.
    void Close();
    bool IsOpen() const { return _device != 0; }
    SDL_AudioDeviceID Device() const { return _device; }

private:
    static void SDLCALL Callback(void* userdata, Uint8* stream, int length);
    SDL_AudioDeviceID _device = 0;
    SDL_AudioSpec _obtained{};  // what the device gave
    Mixer* _mixer = nullptr;
};

}  // namespace zembrio
