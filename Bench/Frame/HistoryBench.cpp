// Opening the history on the shipped scene, on the headless backend, when
// the store lists many saved names from an earlier run: the time of the tap
// that shows the screen and makes every row (goal: 20,000 names within
// 0.2 s). Every name is distinct, so each one gets a row.
//   History/Open/N         the first showing, which makes N rows
//   History/Reopen/N       a later showing, which makes none

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "Assets/Scripts/AudioClipHelper.h"
#include "Engine/Driver.h"
#include "Engine/ScriptHost.h"

namespace zembrio {
namespace {

using Clock = std::chrono::steady_clock;

std::string SavedList(int names) {
    std::string list;
    for (int i = 0; i < names; ++i) {
        list += AudioClipHelper::ClipName(i % 2 == 0 ? "Speak" : "Cry", "Saved " + std::to_string(i)) + "|";
    }
    return list;
}

// A fresh start on the menu with `names` saved names in the store.
void StartOnMenu(HeadlessHost& host, Driver& driver, const std::string& list) {
    host.Store().SetInt("Onboarding", 1);
    host.Store().SetString(AudioClipHelper::AllClipNamesKey, list);
    host.Restart();
    driver.Frames(1);
}

// Times one tap on the menu's history button, checking that it showed the
// history with one row a name.
double TimedOpen(benchmark::State& state, Driver& driver, int names) {
    const auto start = Clock::now();
    const std::string error = driver.Tap("Menu/HistoryButton");
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!error.empty()) state.SkipWithError(error.c_str());
    if (static_cast<int>(driver.Get("SoundHistory/List/Content").ChildCount()) != names) {
        state.SkipWithError("the history does not show one row a name");
    }
    return seconds;
}

void Open(benchmark::State& state) {
    const int names = static_cast<int>(state.range(0));
    const std::string list = SavedList(names);
    HeadlessHost host;
    Driver driver(host);
    for (auto _ : state) {
        StartOnMenu(host, driver, list);
        state.SetIterationTime(TimedOpen(state, driver, names));
    }
}

void Reopen(benchmark::State& state) {
    const int names = static_cast<int>(state.range(0));
    HeadlessHost host;
    Driver driver(host);
    StartOnMenu(host, driver, SavedList(names));
    TimedOpen(state, driver, names);
    for (auto _ : state) {
        driver.Tap("SoundHistory/BackButton");
        state.SetIterationTime(TimedOpen(state, driver, names));
    }
}

BENCHMARK(Open)->Name("History/Open")->Arg(2'000)->Arg(20'000)->Arg(40'000)->UseManualTime()->Iterations(3)
    ->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(Reopen)->Name("History/Reopen")->Arg(20'000)->UseManualTime()->Iterations(3)
    ->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zembrio
