#pragma once
// The deterministic backend: a simulated clock (frame time and local date
// and time), a scripted microphone, voices that keep time without sound,
// and system services that record what the app asks of them.

#include <chrono>
#include <string>
#include <vector>

#include "Engine/Microphone.h"
#include "Engine/Runtime.h"
#include "Engine/System.h"

namespace zembrio {

class Mixer;

// One input device ("Headless microphone") unless set to none. A capture
// delivers the set samples at the capture's rate in simulated time, then
// silence, and stops when its clip is full.
class HeadlessMicrophone : public Microphone {
public:
    static constexpr const char* kDeviceName = "Headless microphone";

    void SetSilence();
    void SetNone();
    void SetSamples(std::vector<float> samples, int rate);
    // A 16-bit WAV file; its first channel is used. False with `error` when unreadable.
    bool SetFile(const std::string& path, std::string& error);
    bool permission = true;
    // Values per frame of the clips that captures make; each frame holds the
    // source's value in every channel.
    int channels = 1;

    void Advance(double seconds);

    std::vector<std::string> Devices() override;
    SoundClipPtr Start(const std::string& device, bool loop, int seconds, int frequency) override;
    void End(const std::string& device) override;
    bool IsRecording(const std::string& device) override;
    int GetPosition(const std::string& device) override;
    void RequestPermission() override { _asked = true; }
    bool HasPermission() override { return permission && !_none; }
    bool PermissionAsked() const { return _asked; }

private:
    bool Names(const std::string& device) const;
    void Fill(int upTo);

    bool _none = false;
    std::vector<float> _source;
    int _sourceRate = 44100;
    bool _asked = false;

    SoundClipPtr _clip;
    bool _recording = false;
    bool _loop = false;
    double _elapsed = 0;
    int _written = 0;
};

class HeadlessBackend : public Backend {
public:
    HeadlessBackend();

    RecordingSystem system;
    HeadlessMicrophone mic;
    int width = 1080;

    // Local date and time: a fixed start plus simulated time plus `clockShift`.
    LocalDateTime startTime;
    std::chrono::milliseconds clockShift{0};
    double elapsed = 0;

    // Moves the clock, the microphone and the voices on.
    void BeginFrame(float deltaTime, Mixer& mixer) override;

    Microphone& Mic() override { return mic; }
    SystemServices& System() override { return system; }
    int ScreenWidth() override { return width; }
    LocalDateTime Now() override;
    // Returns at once; the pauses asked for are added up for tests.
    void Sleep(double seconds) override { slept += seconds; }
    double slept = 0;
};

}  // namespace zembrio
