// One frame of the shipped scene, on the headless backend, on the screens a
// user spends time on. Reports the heap allocations per frame, which should
// be zero in steady state.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "Engine/Driver.h"
#include "Engine/ScriptHost.h"

namespace {
std::atomic<long long> g_allocations{0};
}

// GCC 12 takes the free() below for a mismatch with the replaced new.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using namespace zembrio;

void RunFrames(benchmark::State& state, const std::vector<std::string>& taps, bool voice) {
    HeadlessHost host;
    Driver driver(host);
    if (voice) {
        std::vector<float> tone(44100 * 20);
        for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * std::sin(0.06f * static_cast<float>(i));
        host.Backend().mic.SetSamples(tone, 44100);
    }
    host.Store().SetInt("Onboarding", 1);
    host.Restart();
    driver.Frames(1);  // the first frame shows the menu
    for (const auto& t : taps)
        if (auto e = driver.Tap(t); !e.empty()) state.SkipWithError(e.c_str());
    driver.Frames(30);  // past every first-frame step
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = g_allocations.load(std::memory_order_relaxed);
        host.Step(1.0f / 60.0f);
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_FrameMenu(benchmark::State& state) { RunFrames(state, {}, false); }
void BM_FrameTranslatorRecording(benchmark::State& state) {
    // Short enough that the six-second cap does not end the recording while measured.
    RunFrames(state, {"Menu/SpeakButton", "Translator/MicrophoneButton"}, true);
}
void BM_FrameEmojiBoard(benchmark::State& state) { RunFrames(state, {"Menu/EmojiButton"}, false); }

BENCHMARK(BM_FrameMenu)->Iterations(300);
BENCHMARK(BM_FrameTranslatorRecording)->Iterations(300);
BENCHMARK(BM_FrameEmojiBoard)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
