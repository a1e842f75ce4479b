// A save killed at any moment: a child process saves recordings into a
// SQLite store file, one after the other, until it is killed at a random
// moment; then the store must open, and every name on the saved clip list
// must load whole, with the pieces and piece count of one and the same save.
// The kill falls within the save of a long recording, which writes two
// pieces over a shorter recording of one piece under the same name: a save
// that did not land whole would show there as a mix of the two.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <set>
#include <string>
#include <thread>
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

const std::vector<std::string> kNames = {"Speak=One.wav", "Cry=Two.wav", "Speak=Three.wav"};
// From a twentieth of a second to a recording whose text takes two pieces.
const std::vector<int> kLengths = {2205, 700000, 88200, 264600};

// Save number `k` of round `round`: every sample holds the same value, which
// tells the save apart from every other, so a recording put together from
// two saves shows.
int Marker(int round, int k) { return round * 1000 + k + 1; }
const std::string& NameOf(int k) { return kNames[static_cast<std::size_t>(k) % kNames.size()]; }
int LengthOf(int k) { return kLengths[static_cast<std::size_t>(k) % kLengths.size()]; }

// Saves one recording after another, first telling `announce` which.
[[noreturn]] void SaveUntilKilled(const std::string& path, int round, int announce) {
    std::string error;
    auto store = OpenSqliteStore(path, error);
    if (!store) _exit(2);
    StoreRuntime runtime(*store);
    for (int k = 0; k < 999; ++k) {
        if (write(announce, &k, sizeof k) != sizeof k) _exit(4);
        auto clip = SoundClip::Create("Speak", LengthOf(k), 1, 44100);
        const float value = static_cast<float>(Marker(round, k)) / 32767.0f;
        std::fill(clip->MutableData(), clip->MutableData() + clip->ValueCount(), value);
        if (!AudioClipHelper::SaveClip(clip, NameOf(k))) _exit(3);
    }
    _exit(0);
}

TEST(SaveKill, AKilledSaveLeavesTheStoreReadableAndListsOnlyWholeRecordings) {
    TempDir dir;
    const std::string path = dir.File("store.db");
    std::mt19937 random(20270101);
    // How long the long save takes, seen in the first round, which lets it
    // finish; every later round kills the child at a random moment of it.
    std::chrono::microseconds longSave{0};
    std::set<int> seen;  // markers of the recordings found, over all rounds
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const testing::Child child =
            testing::ForkChild([&](int announce) -> int { SaveUntilKilled(path, round, announce); });
        ASSERT_GE(child.pid, 0);
        // Also when a check below stops the test early.
        struct Reaper {
            pid_t pid;
            ~Reaper() {
                if (pid <= 0) return;
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        } reaper{child.pid};
        auto readUntil = [&](int wanted) {
            for (int k = -1; k != wanted;) {
                if (read(child.out, &k, sizeof k) != sizeof k) return false;
            }
            return true;
        };
        ASSERT_TRUE(readUntil(1));  // the long save begins
        if (round == 0) {
            const auto start = std::chrono::steady_clock::now();
            ASSERT_TRUE(readUntil(2));
            longSave = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        } else {
            std::uniform_int_distribution<long long> delay(0, longSave.count());
            std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        }
        ASSERT_EQ(kill(child.pid, SIGKILL), 0);
        close(child.out);
        int status = 0;
        ASSERT_EQ(waitpid(child.pid, &status, 0), child.pid);
        reaper.pid = 0;
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << WEXITSTATUS(status);

        std::string error;
        auto store = OpenSqliteStore(path, error);
        ASSERT_TRUE(store) << error;
        StoreRuntime runtime(*store);
        const std::string list = store->GetString(AudioClipHelper::AllClipNamesKey);
        ASSERT_TRUE(list.empty() || list.back() == '|') << list;
        std::set<std::string> names;
        for (std::size_t at = 0, bar; (bar = list.find('|', at)) != std::string::npos; at = bar + 1) {
            names.insert(list.substr(at, bar - at));
        }
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            auto clip = AudioClipHelper::LoadClip(name);
            ASSERT_TRUE(clip) << "listed but not stored whole";
            ASSERT_GT(clip->Samples(), 0);
            const int marker = wav::ToPcmRounded(clip->Data()[0]);
            const int k = marker % 1000 - 1;
            EXPECT_EQ(NameOf(k), name) << "marker " << marker;
            EXPECT_EQ(clip->Samples(), LengthOf(k)) << "marker " << marker;
            const float first = clip->Data()[0];
            const auto mixed = std::find_if(clip->Data(), clip->Data() + clip->ValueCount(),
                                            [first](float v) { return v != first; });
            EXPECT_EQ(mixed, clip->Data() + clip->ValueCount()) << "parts of two saves";
            seen.insert(marker);
        }
    }
    // Saves did land between the kills, so the checks above had something to check.
    EXPECT_GE(seen.size(), 3u);
}

}  // namespace
}  // namespace zembrio
