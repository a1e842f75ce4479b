#pragma once
// Microphone capture on SDL's capture devices. A capture opens the device at
// the asked rate, one channel of 32-bit floats (SDL converts from what the
// device delivers), and SDL's audio thread fills the clip once from its
// start: it writes the values, then publishes the write position with
// release ordering; the frame thread reads it with acquire ordering. When
// the clip is full the capture stops writing and counts as ended; the
// device is closed on the frame thread at the next Poll. A device that is
// unplugged during a capture ends that capture.
//
// On the desktop the permission is held as soon as a capture device is
// listed; there is no question to ask.

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "Engine/Microphone.h"

namespace zembrio {

class SdlMicrophone : public Microphone {
public:
    SdlMicrophone() = default;
    ~SdlMicrophone() override;
    SdlMicrophone(const SdlMicrophone&) = delete;
    SdlMicrophone& operator=(const SdlMicrophone&) = delete;

    std::vector<std::string> Devices() override;
    SoundClipPtr Start(const std::string& device, bool loop, int seconds, int frequency) override;
    void End(const std::string& device) override;
    bool IsRecording(const std::string& device) override;
    int GetPosition(const std::string& device) override;
    void RequestPermission() override {}
    bool HasPermission() override { return !Devices().empty(); }

    // Closes the devices of captures that filled their clip; once a frame.
    void Poll();
    // SDL_AUDIODEVICEREMOVED for a capture device: ends its capture.
    void DeviceRemoved(SDL_AudioDeviceID device);
    // Closes every capture.
    void EndAll();
    bool AnyRecording() const;
    // The SDL device of the capture on `device`; 0 when it does not record.
    SDL_AudioDeviceID DeviceId(const std::string& device);

private:
    struct Capture {
        std::string name;
        SDL_AudioDeviceID device = 0;
        SoundClipPtr clip;
        float* data = nullptr;
        int length = 0;
        bool loop = false;
        std::atomic<int> written{0};
        std::atomic<bool> full{false};
    };
    static void SDLCALL Callback(void* userdata, Uint8* stream, int length);
    // The listed name `device` stands for; "" names the first listed.
    std::string Resolve(const std::string& device);
    Capture* Find(const std::string& device);
    void Close(Capture& capture);

    std::map<std::string, std::unique_ptr<Capture>> _captures;
};

}  // namespace zembrio
