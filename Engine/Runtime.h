#pragma once
// The services the app reaches while it runs: frame time, random numbers,
// local date and time, the preference store, audio, microphone,
// localisation and the system. One Runtime is current at a time; the free
// functions below read it, so app code never passes services around.

#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <string>

namespace zembrio {

class PreferenceStore;
class Mixer;
class Microphone;
class Localization;
class SystemServices;

using LocalDateTime = std::chrono::system_clock::time_point;

// What a backend supplies besides the shared pieces the Runtime owns.
class Backend {
public:
    virtual ~Backend() = default;
    virtual Microphone& Mic() = 0;
    virtual SystemServices& System() = 0;
    virtual int ScreenWidth() = 0;
    virtual LocalDateTime Now() = 0;
    // Pauses the calling thread; the headless backend returns at once.
    virtual void Sleep(double seconds) = 0;
    // Called at the start of every frame, before input and updates.
    virtual void BeginFrame(float /*deltaTime*/, Mixer& /*mixer*/) {}
};

class Random {
public:
    explicit Random(std::uint64_t seed) : _engine(seed) {}
    // Uniform in [min, max); min when max <= min.
    int Range(int min, int max);
    // Uniform in [min, max], both ends possible.
    float Range(float min, float max);

private:
    std::mt19937_64 _engine;
};

class Runtime {
public:
    Runtime(Backend& backend, PreferenceStore& prefs, Localization& locale, Mixer& mixer,
            std::uint64_t seed);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static Runtime* TryCurrent();

    // Called at the start of every frame.
    void BeginFrame(float deltaTime);

    float DeltaTime() const { return _deltaTime; }
    double Time() const { return _time; }
    long long FrameCount() const { return _frame; }

    Backend& GetBackend() { return _backend; }
    PreferenceStore& Prefs() { return _prefs; }
    Localization& GetLocalization() { return _locale; }
    Mixer& Audio() { return _mixer; }
    Random& Rng() { return _random; }

private:
    Backend& _backend;
    PreferenceStore& _prefs;
    Localization& _locale;
    Mixer& _mixer;
    Random _random;
    float _deltaTime = 0;
    double _time = 0;
    long long _frame = 0;
    Runtime* _previous = nullptr;
};

// Shortcuts to the current Runtime.
float DeltaTime();
LocalDateTime Now();
int RandomRange(int min, int max);
float RandomRange(float min, float max);
PreferenceStore& Prefs();
Microphone& Mic();
Localization& Localisation();
SystemServices& System();
Mixer& Audio();
int ScreenWidth();
void DebugLog(const std::string& line);

// Seconds as a time span written "m:ss": rounded to the millisecond (halves
// away from zero), whole minutes within the hour, seconds of the minute as
// two digits; a negative span shows its absolute value.
std::string FormatTimeSpan(float seconds);

}  // namespace zembrio
