// The clip store's costs on a six-second one-channel recording of noise at
// 44100 Hz (529,244 WAV bytes, about 8.8 million characters of text), each
// run on fresh content:
//   ClipStore/SaveText, ClipStore/LoadText     clip to text and back, without
//                                              the store, against the
//                                              straightforward reference
//   ClipStore/SqliteSave, ClipStore/SqliteCommit
//                                              the whole save into a SQLite
//                                              store on disk, and the store's
//                                              own commit of the same text
//   ClipStore/SqliteLoad                       the whole load from that store
//   ClipStore/SaveMemory                       peak extra heap of a save
//   ClipStore/LongLoad/60, ClipStore/LongLoad/300
//                                              the whole load of a recording
//                                              of 60 s (5 pieces) and 300 s
//                                              (22 pieces) from a SQLite
//                                              store, time and peak extra
//                                              heap, side by side with the
//                                              streaming reference
// After the runs a summary gives the median of every run and the ratios.
//
// Heap use is counted by this program's operator new and by the allocator
// it hands SQLite, so a save's peak covers the app's and the store's memory.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "Assets/Scripts/AudioClipHelper.h"
#include "Bench/ReferenceClipStore.h"
#include "Engine/PreferenceStore.h"
#include "Engine/Wav.h"
#include "Tests/StoreRuntime.h"

// ------------------------------------------------------------- heap counting

namespace {

// Live heap in bytes, and the highest value it has reached since g_heapPeak was last set. A
// measurement copies g_heap into g_heapPeak, does its work and subtracts the starting value from
// the peak. Both are constant-initialized, so they are ready for allocations made by other static
// initializers.
std::atomic<long long> g_heap{0};
std::atomic<long long> g_heapPeak{0};

// Adds delta to the live total and raises the peak if the new total passes it. fetch_add returns
// the value before the addition, so delta is added once more to get the total after it.
void CountHeap(long long delta) {
    const long long now = g_heap.fetch_add(delta, std::memory_order_relaxed) + delta;
    long long peak = g_heapPeak.load(std::memory_order_relaxed);
    // A failed exchange loads the current peak into `peak`, so the loop ends either when this
    // total is stored or when another thread has stored one at least as high.
    while (now > peak && !g_heapPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

// Asks the allocator for the block's real size, which can exceed the size requested. Counting and
// uncounting both use this figure, so a block adds and removes the same amount although free is
// told no size.
long long Usable(void* p) { return static_cast<long long>(malloc_usable_size(p)); }

void* CountedMalloc(std::size_t n) {
    // malloc(0) may return null, which operator new would take for a lack of memory, so an empty
    // request becomes one byte.
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p != nullptr) CountHeap(Usable(p));
    return p;
}

void CountedFree(void* p) {
    if (p == nullptr) return;
    // The size has to be read before the block is freed; afterwards the pointer may no longer be
    // used.
    CountHeap(-Usable(p));
    std::free(p);
}

// SQLite's allocator, set before SQLite starts.
void* SqliteMalloc(int n) { return CountedMalloc(static_cast<std::size_t>(n)); }
void SqliteFree(void* p) { CountedFree(p); }
void* SqliteRealloc(void* p, int n) {
    // Read first, because realloc may release the old block. If realloc fails, the old block stays
    // valid and the count is left as it was.
    const long long before = p != nullptr ? Usable(p) : 0;
    void* q = std::realloc(p, static_cast<std::size_t>(n));
    if (q != nullptr) CountHeap(Usable(q) - before);
    return q;
}
int SqliteSize(void* p) { return p != nullptr ? static_cast<int>(Usable(p)) : 0; }
// Rounds up to a multiple of 8: 13 becomes 20 and then 16, while 16 becomes 23 and then 16 again.
int SqliteRoundup(int n) { return (n + 7) & ~7; }
int SqliteInit(void*) { return SQLITE_OK; }
void SqliteShutdown(void*) {}

// sqlite3_config is refused once SQLite has been initialized, so this runs during static
// initialization, before main opens a store. The result is kept because the memory figures would
// miss SQLite's share if the allocator had not been taken; SaveMemory and LongLoad check it before
// measuring.
const bool g_sqliteCounted = [] {
    static const sqlite3_mem_methods methods{SqliteMalloc, SqliteFree,     SqliteRealloc, SqliteSize,
                                             SqliteRoundup, SqliteInit, SqliteShutdown, nullptr};
    return sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
}();

}  // namespace

// The replacements below must stay together: a block counted by one of these news has to be
// uncounted by one of these deletes, or g_heap drifts. The sized deletes ignore the size they are
// given, since CountedFree asks the allocator for it.
void* operator new(std::size_t n) {
    if (void* p = CountedMalloc(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { CountedFree(p); }
void operator delete[](void* p) noexcept { CountedFree(p); }
void operator delete(void* p, std::size_t) noexcept { CountedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { CountedFree(p); }

// ---------------------------------------------------------------- the runs

namespace zembrio {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRate = 44100;
// 6 x 44,100 = 264,600 samples. At two bytes each that makes 529,200 bytes, and the 44-byte WAV
// header brings it to 529,244.
constexpr int kSamples = 6 * kRate;

// Every run's time in seconds (or bytes, for memory), by benchmark.
std::map<std::string, std::vector<double>>& Samples() {
    // Made on first use and kept until the program ends, so repetitions of a benchmark add to the
    // same list and PrintSummary can take the median over all of them.
    static std::map<std::string, std::vector<double>> samples;
    return samples;
}

// Takes a copy, so sorting leaves the caller's samples in the order they were measured. With an
// even count it averages the middle two: 1, 2, 4, 10 gives 3. The list must not be empty.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Uniform noise, six seconds unless told: bytes of every value, about 1.46
// million characters of text a second.
SoundClipPtr NoiseClip(std::uint32_t seed, int samples = kSamples) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    auto clip = SoundClip::Create("Speak", samples, 1, kRate);
    float* data = clip->MutableData();
    // One stored byte costs 14 characters of markup and space plus its digits. Over all 256 byte
    // values the digits average 658 / 256 = 2.57, so 88,200 bytes a second come to about 1.46
    // million characters.
    for (int i = 0; i < samples; ++i) data[i] = value(random);
    return clip;
}

// Gives a new seed on each call, which keeps the content of successive runs different. The counter
// has no lock; the benchmarks here are registered without extra threads.
std::uint32_t NextSeed() {
    static std::uint32_t seed = 20270101;
    return seed++;
}

// Times `work` on fresh content made by `prepare`, outside the timing.
template <class Prepare, class Work>
void TimedRuns(benchmark::State& state, const char* name, Prepare prepare, Work work) {
    for (auto _ : state) {
        auto input = prepare();
        // The clock covers `work` alone. Whatever `work` creates and destroys inside itself is
        // part of the time, while `input` is released at the end of the loop body, after the clock
        // has been read.
        const auto start = Clock::now();
        work(input);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        // Benchmarks that use this helper must be registered with UseManualTime, or the library
        // reports its own time, with the preparation included.
        state.SetIterationTime(seconds);
        Samples()[name].push_back(seconds);
    }
}

// A SQLite store file in a fresh folder, removed afterwards, with a current
// runtime over it.
class SqliteBench {
public:
    SqliteBench() {
        // The process id separates programs running at once, and the seed separates the stores
        // made within one program.
        _dir = fs::temp_directory_path() / ("zembrio-bench-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(NextSeed()));
        fs::create_directories(_dir);
        std::string error;
        _store = OpenSqliteStore((_dir / "store.db").string(), error);
        if (!_store) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
        // SaveClip and LoadClip take no store argument; this runtime is what leads them to the
        // store opened here. It is built on a reference, so the store has to outlive it.
        _runtime = std::make_unique<testing::StoreRuntime>(*_store);
    }
    ~SqliteBench() {
        // The order matters: the runtime goes before the store it refers to, and the store is
        // closed before its folder is deleted. Leaving this to the members' own destructors would
        // be too late, as they run after this body.
        _runtime.reset();
        _store.reset();
        // With an error code remove_all reports failure without throwing; an exception leaving a
        // destructor would end the program.
        std::error_code ec;
        fs::remove_all(_dir, ec);
    }
    PreferenceStore& Store() { return *_store; }

private:
    fs::path _dir;
    std::unique_ptr<PreferenceStore> _store;
    std::unique_ptr<testing::StoreRuntime> _runtime;
};

// Works in every build, unlike assert, which NDEBUG removes. Aborting also means that no summary
// is printed after a run that gave a wrong result.
void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "benchmark check failed: %s\n", what);
        std::abort();
    }
}

// Both ways give the same text and the same clip, so they do the same work.
void CheckSameResults() {
    // The initializer of a static local runs once, so the slow comparison is made on the first
    // call only, although each repetition of both reference benchmarks calls this function.
    static const bool checked = [] {
        auto clip = NoiseClip(7);
        const std::string fast = AudioClipHelper::ClipByteText(wav::Encode(*clip));
        Check(fast == reference::ClipToText(*clip), "the reference writes the same text");
        auto a = wav::Decode(*AudioClipHelper::ClipTextBytes(fast), "x");
        auto b = reference::TextToClip(fast, "x");
        // The null tests and the counts come first because std::equal reads as many values from b
        // as a holds.
        Check(a && b && a->ValueCount() == b->ValueCount() &&
                  std::equal(a->Data(), a->Data() + a->ValueCount(), b->Data()),
              "the reference reads the same clip");
        return true;
    }();
    (void)checked;
}

// Measures encoding to WAV and writing the text together. The text is freed inside the timed
// lambda, so its release counts too, here and in the reference run alike.
void SaveTextFast(benchmark::State& state) {
    TimedRuns(state, "save text", [] { return NoiseClip(NextSeed()); },
              [](const SoundClipPtr& clip) {
                  std::string text = AudioClipHelper::ClipByteText(wav::Encode(*clip));
                  // Makes the result count as used, so that the optimizer can't drop the work that
                  // produced it.
                  benchmark::DoNotOptimize(text.data());
              });
}

void SaveTextReference(benchmark::State& state) {
    CheckSameResults();
    TimedRuns(state, "save text, reference", [] { return NoiseClip(NextSeed()); },
              [](const SoundClipPtr& clip) {
                  std::string text = reference::ClipToText(*clip);
                  benchmark::DoNotOptimize(text.data());
              });
}

// Serves as the `prepare` step where text is the input, which keeps encoding out of those timings.
std::string NoiseText() { return AudioClipHelper::ClipByteText(wav::Encode(*NoiseClip(NextSeed()))); }

void LoadTextFast(benchmark::State& state) {
    TimedRuns(state, "load text", NoiseText, [](const std::string& text) {
        SoundClipPtr clip = wav::Decode(*AudioClipHelper::ClipTextBytes(text), "Speak=x.wav");
        benchmark::DoNotOptimize(clip.get());
    });
}

void LoadTextReference(benchmark::State& state) {
    CheckSameResults();
    TimedRuns(state, "load text, reference", NoiseText, [](const std::string& text) {
        SoundClipPtr clip = reference::TextToClip(text, "Speak=x.wav");
        benchmark::DoNotOptimize(clip.get());
    });
}

void SqliteSave(benchmark::State& state) {
    SqliteBench bench;
    int n = 0;
    TimedRuns(state, "sqlite save", [] { return NoiseClip(NextSeed()); },
              [&](const SoundClipPtr& clip) {
                  // Each run saves under a name this store has not seen, so no save replaces an
                  // earlier one. A repetition starts with an empty store and counts from 0 again.
                  Check(AudioClipHelper::SaveClip(clip, "Speak=Noise" + std::to_string(n++) + ".wav"), "save");
              });
}

void SqliteCommit(benchmark::State& state) {
    SqliteBench bench;
    int n = 0;
    TimedRuns(state, "sqlite commit", NoiseText, [&](const std::string& text) {
        // The key is a clip's name followed by 0, the same key StoreToClip builds for the first
        // piece. The text is made beforehand, so only the store's write is timed.
        Check(bench.Store().SetString("Speak=Noise" + std::to_string(n++) + ".wav0", text), "commit");
    });
}

void SqliteLoad(benchmark::State& state) {
    SqliteBench bench;
    int n = 0;
    TimedRuns(state, "sqlite load",
              [&] {
                  const std::string name = "Speak=Noise" + std::to_string(n++) + ".wav";
                  // The save belongs to the preparation and is not timed. Each load then reads a
                  // recording that has not been loaded before.
                  Check(AudioClipHelper::SaveClip(NoiseClip(NextSeed()), name), "save");
                  return name;
              },
              [](const std::string& name) {
                  SoundClipPtr clip = AudioClipHelper::LoadClip(name);
                  Check(clip && clip->Samples() == kSamples, "load");
              });
}

void SaveMemory(benchmark::State& state) {
    Check(g_sqliteCounted, "SQLite takes the counting allocator");
    SqliteBench bench;
    int n = 0;
    double worst = 0;
    for (auto _ : state) {
        auto clip = NoiseClip(NextSeed());
        // Measured before the baseline is taken. The WAV bytes and the text are temporaries that
        // are gone by the end of this statement, so they don't enter the peak.
        const double textSize =
            static_cast<double>(AudioClipHelper::ClipByteText(wav::Encode(*clip)).size());
        const long long before = g_heap.load();
        // Restarts the peak at the present level. The clip already exists and belongs to the
        // baseline, so only what the save adds is seen: from 10 MB up to 28 MB with 9 MB of text
        // gives a ratio of 2.
        g_heapPeak.store(before);
        Check(AudioClipHelper::SaveClip(clip, "Speak=Noise" + std::to_string(n++) + ".wav"), "save");
        const double extra = static_cast<double>(g_heapPeak.load() - before);
        Samples()["save peak over text"].push_back(extra / textSize);
        worst = std::max(worst, extra / textSize);
    }
    state.counters["peak_over_text"] = worst;
}

// The key of a sample of a long recording's load: "load 60 s", "load 60 s,
// reference", and the same with "peak" for the peak extra heap.
std::string LongKey(int seconds, const char* what, bool reference) {
    // LongLoad stores its samples and PrintSummary looks them up through this one function, so the
    // keys agree. For 60, "load" and true it gives "load 60 s, reference".
    return std::string(what) + " " + std::to_string(seconds) + " s" + (reference ? ", reference" : "");
}

// Loads one long recording again and again, the clip store's load and the
// reference's in turn (which goes first alternates), each on the same store.
void LongLoad(benchmark::State& state) {
    Check(g_sqliteCounted, "SQLite takes the counting allocator");
    // The length comes from the Arg of the registration; 60 makes 2,646,000 samples.
    const int seconds = static_cast<int>(state.range(0));
    SqliteBench bench;
    const std::string name = "Speak=Long.wav";
    const SoundClipPtr saved = NoiseClip(NextSeed(), seconds * kRate);
    Check(AudioClipHelper::SaveClip(saved, name), "save");
    // Both ways read the recording that was saved.
    const std::vector<float> stored = [&] {
        std::vector<float> v(saved->Data(), saved->Data() + saved->ValueCount());
        // A WAV file holds 16-bit samples, so a loaded clip has the rounded values and not the
        // original noise. The same conversion is applied here so that the comparison below can be
        // exact.
        for (float& x : v) x = wav::FromPcm(wav::ToPcmRounded(x));
        return v;
    }();
    // Measures one load by either way and returns its time. The clip is created inside the
    // measured span, so its samples are part of the peak; it is freed on return, before the next
    // load takes its baseline.
    auto load = [&](bool reference) {
        const long long before = g_heap.load();
        g_heapPeak.store(before);
        const auto start = Clock::now();
        SoundClipPtr clip = reference ? reference::StoreToClip(bench.Store(), name) : AudioClipHelper::LoadClip(name);
        const double time = std::chrono::duration<double>(Clock::now() - start).count();
        const double peak = static_cast<double>(g_heapPeak.load() - before);
        // Done after the time and the peak have been read, so the comparison affects neither.
        Check(clip && clip->ValueCount() == stored.size() &&
                  std::equal(stored.begin(), stored.end(), clip->Data()),
              "a long load gives the saved recording");
        Samples()[LongKey(seconds, "load", reference)].push_back(time);
        Samples()[LongKey(seconds, "load peak", reference)].push_back(peak);
        return time;
    };
    int n = 0;
    for (auto _ : state) {
        // Runs 0, 2 and 4 start with the clip store and runs 1, 3 and 5 with the reference, so
        // neither always profits from what the other has left in the caches.
        const bool referenceFirst = n++ % 2 == 1;
        if (referenceFirst) load(true);
        const double time = load(false);
        if (!referenceFirst) load(true);
        // The library is told the clip store's time only. The reference's times reach the reader
        // through Samples() and the summary.
        state.SetIterationTime(time);
    }
}

constexpr int kRepetitions = 5;

// The fixed counts decide how many samples the median rests on: 8 iterations x 5 repetitions = 40
// here, against 5 for the slower reference.
BENCHMARK(SaveTextFast)->Name("ClipStore/SaveText")->UseManualTime()->Iterations(8)->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveTextReference)->Name("ClipStore/SaveText/Reference")->UseManualTime()->Iterations(1)
    ->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadTextFast)->Name("ClipStore/LoadText")->UseManualTime()->Iterations(8)->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadTextReference)->Name("ClipStore/LoadText/Reference")->UseManualTime()->Iterations(1)
    ->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteSave)->Name("ClipStore/SqliteSave")->UseManualTime()->Iterations(4)->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteCommit)->Name("ClipStore/SqliteCommit")->UseManualTime()->Iterations(4)->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteLoad)->Name("ClipStore/SqliteLoad")->UseManualTime()->Iterations(4)->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
// Registered without manual time, so the time shown includes making the noise and the text. The
// figure to read is the peak_over_text counter.
BENCHMARK(SaveMemory)->Name("ClipStore/SaveMemory")->Iterations(4)->Repetitions(1)->Unit(benchmark::kMillisecond);
BENCHMARK(LongLoad)->Name("ClipStore/LongLoad")->Arg(60)->Arg(300)->UseManualTime()->Iterations(6)->Repetitions(1)
    ->Unit(benchmark::kMillisecond);

void PrintSummary() {
    auto& s = Samples();
    // count is asked first because s[k] would insert an empty list for a missing key. Runs can be
    // missing when the command line filters the benchmarks, and Median needs at least one value.
    auto has = [&](const char* k) { return s.count(k) != 0 && !s[k].empty(); };
    auto ms = [&](const char* k) { return Median(s[k]) * 1000.0; };
    std::printf("\nClip store, six seconds of noise at 44100 Hz, one channel: %zu WAV bytes, %zu characters of text\n",
                wav::Encode(*NoiseClip(1)).size(), NoiseText().size());
    std::printf("(medians of every run, each on fresh content)\n");
    if (has("save text")) std::printf("  clip to text          %8.2f ms\n", ms("save text"));
    if (has("save text") && has("save text, reference"))
        std::printf("    reference           %8.2f ms   %6.1fx faster (goal: 50x)\n", ms("save text, reference"),
                    ms("save text, reference") / ms("save text"));
    if (has("load text")) std::printf("  text to clip          %8.2f ms\n", ms("load text"));
    if (has("load text") && has("load text, reference"))
        std::printf("    reference           %8.2f ms   %6.1fx faster (goal: 6x)\n", ms("load text, reference"),
                    ms("load text, reference") / ms("load text"));
    if (has("sqlite save")) std::printf("  whole save, SQLite    %8.2f ms\n", ms("sqlite save"));
    if (has("sqlite save") && has("sqlite commit"))
        std::printf("    store's own commit  %8.2f ms   save/commit %.2f (goal: at most 1.3)\n", ms("sqlite commit"),
                    ms("sqlite save") / ms("sqlite commit"));
    if (has("sqlite load")) std::printf("  whole load, SQLite    %8.2f ms   (goal: at most 10 ms)\n", ms("sqlite load"));
    if (has("save peak over text")) {
        const auto& v = s["save peak over text"];
        // Takes the largest ratio and not the median, because the goal is a limit that no save may
        // pass.
        std::printf("  peak extra memory of a save: %.2f x the text at most (goal: at most 3x)\n",
                    *std::max_element(v.begin(), v.end()));
    }
    for (const int seconds : {60, 300}) {
        const std::string time = LongKey(seconds, "load", false);
        const std::string timeRef = LongKey(seconds, "load", true);
        const std::string peak = LongKey(seconds, "load peak", false);
        const std::string peakRef = LongKey(seconds, "load peak", true);
        // One test for the times is enough: LongLoad stores a peak along with every time.
        if (!has(time.c_str()) || !has(timeRef.c_str())) continue;
        const double mb = 1024.0 * 1024.0;
        std::printf("  whole load of %3d s   %8.2f ms   %7.1f MiB peak\n", seconds, ms(time.c_str()),
                    Median(s[peak]) / mb);
        std::printf("    streaming reference %8.2f ms   %7.1f MiB peak   time %.2fx, memory %.2fx the reference's"
                    " (goal: at most 1.3x)\n",
                    ms(timeRef.c_str()), Median(s[peakRef]) / mb, ms(time.c_str()) / ms(timeRef.c_str()),
                    Median(s[peak]) / Median(s[peakRef]));
    }
}

}  // namespace
}  // namespace zembrio

// Written out in place of the library's ready-made main because the summary has to follow the
// runs.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows from argv, so anything left is a mistake and ends
    // the program before a long run starts.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    zembrio::PrintSummary();
    return 0;
}
