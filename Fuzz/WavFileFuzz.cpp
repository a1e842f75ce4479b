// The WAV file reader (--mic, the runner's mic, the sounds of the scene):
// any bytes must give a clip of 16-bit PCM within the accepted formats, or
// no clip and a reason, never a crash or a read past the bytes.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "Engine/Wav.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string why;
    const zembrio::SoundClipPtr clip = zembrio::wav::DecodeChunks(std::span(data, size), "Fuzz", why);
    if (!clip) {
        if (why.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    if (clip->Channels() < 1 || clip->Channels() > 8) std::abort();
    if (clip->Frequency() < 8000 || clip->Frequency() > 192000) std::abort();
    if (clip->Samples() < 0 ||
        clip->ValueCount() != static_cast<std::size_t>(clip->Samples()) * clip->Channels())
        std::abort();
    // Two bytes of the input for each value, at the least.
    if (2 * clip->ValueCount() > size) std::abort();
    volatile float sink = 0;
    for (std::size_t i = 0; i < clip->ValueCount(); ++i) sink = sink + clip->Data()[i];
    return 0;
}
