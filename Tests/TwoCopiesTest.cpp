// Two copies of the app on one store file: two processes save recordings
// under the same translation at the same time. Every save must keep its own
// recording under a name of its own.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Assets/Scripts/AudioClipHelper.h"
#include "Engine/PreferenceStore.h"
#include "Engine/Wav.h"
#include "Tests/AppFixture.h"
#include "Tests/StoreFiles.h"
#include "Tests/StoreRuntime.h"

namespace zembrio {
namespace {

using testing::StoreRuntime;
using testing::TempDir;

constexpr int kSaves = 30;
const std::string kName = "Speak=Hello.wav";

// Every sample of save `k` of copy `copy` holds one value that tells it apart.
int Marker(int copy, int k) { return copy * 100 + k + 1; }

// Opens the store, waits for the go (the end of `go`), then saves kSaves
// recordings and reports "marker name" for each on `report`.
[[noreturn]] void SaveAsCopy(const std::string& path, int copy, int go, int report) {
    std::string error;
    auto store = OpenSqliteStore(path, error);
    if (!store) {
        std::fprintf(stderr, "%s\n", error.c_str());
        _exit(2);
    }
    StoreRuntime runtime(*store);
    char byte;
    if (read(go, &byte, 1) != 0) _exit(4);
    for (int k = 0; k < kSaves; ++k) {
        auto clip = SoundClip::Create("Speak", 44100, 1, 44100);
        std::fill(clip->MutableData(), clip->MutableData() + clip->ValueCount(),
                  static_cast<float>(Marker(copy, k)) / 32767.0f);
        const auto name = AudioClipHelper::SaveNewClip(clip, kName);
        if (!name) _exit(3);
        const std::string line = std::to_string(Marker(copy, k)) + " " + *name + "\n";
        if (write(report, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(4);
    }
    _exit(0);
}

TEST(TwoCopies, SavingAtOnceUnderOneTranslationKeepsEveryRecordingUnderItsOwnName) {
    TempDir dir;
    const std::string path = dir.File("store.db");
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<testing::Child> copies;
    for (int c = 0; c < 2; ++c) {
        copies.push_back(testing::ForkChild([&](int report) -> int {
            close(go[1]);
            SaveAsCopy(path, c, go[0], report);
        }));
        ASSERT_GE(copies.back().pid, 0);
    }
    close(go[0]);
    close(go[1]);  // both start now

    std::map<std::string, int> markerOf;  // as each copy reported it
    for (const testing::Child& copy : copies) {
        const std::string text = testing::ReadAll(copy.out);
        ASSERT_EQ(testing::ExitStatus(copy.pid), 0) << "a copy could not save (3) or open the store (2)";
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            const auto space = line.find(' ');
            EXPECT_TRUE(markerOf.emplace(line.substr(space + 1), std::stoi(line.substr(0, space))).second)
                << "two saves were given " << line.substr(space + 1);
        }
    }
    ASSERT_EQ(markerOf.size(), 2u * kSaves);

    std::string error;
    auto store = OpenSqliteStore(path, error);
    ASSERT_TRUE(store) << error;
    StoreRuntime runtime(*store);
    const std::string list = store->GetString(AudioClipHelper::AllClipNamesKey);
    std::multiset<std::string> listed;
    for (std::size_t at = 0, bar; (bar = list.find('|', at)) != std::string::npos; at = bar + 1) {
        listed.insert(list.substr(at, bar - at));
    }
    EXPECT_EQ(listed.size(), 2u * kSaves) << list;
    for (const auto& [name, marker] : markerOf) {
        SCOPED_TRACE(name);
        EXPECT_EQ(listed.count(name), 1u);
        const auto clip = AudioClipHelper::LoadClip(name);
        ASSERT_TRUE(clip);
        ASSERT_EQ(clip->Samples(), 44100);
        const bool all = std::all_of(clip->Data(), clip->Data() + clip->ValueCount(),
                                     [&](float v) { return wav::ToPcmRounded(v) == marker; });
        EXPECT_TRUE(all) << "not the recording saved under this name (marker " << marker << ")";
    }
}

}  // namespace
}  // namespace zembrio
