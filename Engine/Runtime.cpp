/*
 * Holds the pointer to the current Runtime and what hangs off it: random ranges, the frame clock,
 * logging and time formatting. A Runtime makes itself current while it is constructed and hands
 * the place back when destroyed. The free functions look the current one up at each call and throw
 * std::logic_error when there is none, except DebugLog, which then writes to stderr.
 */
#include "Engine/Runtime.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "Engine/System.h"

namespace zembrio {

namespace {
Runtime* g_current = nullptr;
}

int Random::Range(int min, int max) {
    // The distribution includes both of its ends, hence max - 1 below: Range(0, 3) gives 0, 1 or
    // 2. Returning here keeps its lower bound from passing the upper one.
    if (max <= min) return min;
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(_engine);
}

float Random::Range(float min, float max) {
    if (!(max > min)) return min;
    // 2^24 + 1 equally likely steps from min to max, both ends included.
    constexpr std::uint32_t kSteps = 1u << 24;
    std::uniform_int_distribution<std::uint32_t> d(0, kSteps);
    const float t = static_cast<float>(d(_engine)) / static_cast<float>(kSteps);
    const float v = min + (max - min) * t;
    // Rounding in the sum above may land just past max.
    return v > max ? max : v;
}

Runtime::Runtime(Backend& backend, PreferenceStore& prefs, Localization& locale, Mixer& mixer,
                 std::uint64_t seed)
    : _backend(backend), _prefs(prefs), _locale(locale), _mixer(mixer), _random(seed),
      _previous(g_current) {
    g_current = this;
}

Runtime::~Runtime() {
    // A Runtime that is not current leaves g_current alone; otherwise the one that was current at
    // construction returns.
    if (g_current == this) g_current = _previous;
}

Runtime& Runtime::Current() {
    if (!g_current) throw std::logic_error("no Runtime is current");
    return *g_current;
}

Runtime* Runtime::TryCurrent() { return g_current; }

void Runtime::BeginFrame(float deltaTime) {
    _deltaTime = deltaTime;
    _time += deltaTime;
    ++_frame;
}

float DeltaTime() { return Runtime::Current().DeltaTime(); }
LocalDateTime Now() { return Runtime::Current().GetBackend().Now(); }
int RandomRange(int min, int max) { return Runtime::Current().Rng().Range(min, max); }
float RandomRange(float min, float max) { return Runtime::Current().Rng().Range(min, max); }
PreferenceStore& Prefs() { return Runtime::Current().Prefs(); }
Microphone& Mic() { return Runtime::Current().GetBackend().Mic(); }
Localization& Localisation() { return Runtime::Current().GetLocalization(); }
SystemServices& System() { return Runtime::Current().GetBackend().System(); }
Mixer& Audio() { return Runtime::Current().Audio(); }
int ScreenWidth() { return Runtime::Current().GetBackend().ScreenWidth(); }

void DebugLog(const std::string& line) {
    if (auto* r = Runtime::TryCurrent()) {
        r->GetBackend().System().Log(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

std::string FormatTimeSpan(float seconds) {
    // The product is taken in single precision, as the timers that call this
    // count in single precision: 0.9995 s is then exactly 999.5 ms and shows
    // as a whole second. Halves round away from zero (std::llround).
    const float product = seconds * 1000.0f;
    if (!std::isfinite(product)) return "0:00";
    long long ms = std::llround(product);
    if (ms < 0) ms = -ms;
    // Whole units are cut only after the rounding: 59.9996 s becomes 60000 ms and shows as 1:00.
    // 3725 s shows as 2:05, its hour dropped.
    const long long totalSeconds = ms / 1000;
    const long long minutes = (totalSeconds / 60) % 60;
    const long long secs = totalSeconds % 60;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld:%02lld", minutes, secs);
    return buf;
}

}  // namespace zembrio
