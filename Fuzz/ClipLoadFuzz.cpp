// The load path of a saved recording, from stored text to clip: any text,
// cut into any number of pieces with any piece count, must give a clip or
// no clip, never a crash. The fast reader of the stored form must also
// agree with a full XML parse on every text it accepts, read whole or piece
// by piece.
//
// Input: the first byte picks how the rest is stored (the number of pieces
// and whether the count names one more than are there); the rest is the text.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Assets/Scripts/AudioClipHelper.h"
#include "Engine/PreferenceStore.h"
#include "Tests/StoreRuntime.h"

using zembrio::AudioClipHelper;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t how = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    const auto fast = AudioClipHelper::ClipTextBytes(text);
    const auto full = AudioClipHelper::ClipTextBytesByParse(text);
    if (fast != full) std::abort();

    // One to four pieces of about equal length; sometimes a count too high.
    const std::size_t pieces = 1 + (how & 3);
    const bool countTooHigh = (how & 4) != 0;
    const std::string name = "Speak=Fuzz.wav";
    // A fresh store each time, so no piece of an earlier input is found.
    const std::unique_ptr<zembrio::PreferenceStore> storeOwner = zembrio::MakeMemoryStore();
    zembrio::PreferenceStore& store = *storeOwner;
    const zembrio::testing::StoreRuntime runtime(store);
    const std::size_t step = text.size() / pieces + 1;
    std::vector<std::string_view> cut;
    for (std::size_t i = 0; i < pieces; ++i) {
        const std::size_t at = std::min(text.size(), i * step);
        cut.push_back(text.substr(at, step));
        store.SetString(name + std::to_string(i), std::string(cut.back()));
    }
    // Read piece by piece, the pieces give what the whole text gives.
    if (AudioClipHelper::ClipTextBytes(cut) != full) std::abort();
    store.SetInt(name + "size", static_cast<std::int64_t>(pieces + (countTooHigh ? 1 : 0)));

    zembrio::SoundClipPtr clip = AudioClipHelper::LoadClip(name);
    if (countTooHigh && clip) std::abort();  // a missing piece is no recording
    if (clip && !fast) std::abort();          // a clip only from text that reads
    if (clip) {
        if (clip->Samples() < 0 || clip->ValueCount() != static_cast<std::size_t>(clip->Samples()) * clip->Channels()) {
            std::abort();
        }
        volatile float sink = 0;
        for (std::size_t i = 0; i < clip->ValueCount(); ++i) sink = sink + clip->Data()[i];
    }
    return 0;
}
