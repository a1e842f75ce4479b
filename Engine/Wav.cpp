#include "Engine/Wav.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

namespace zembrio::wav {

namespace {

constexpr float kScale = 32767.0f;

void Put16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

std::uint32_t Get16(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8);
}

std::int32_t Get32(const std::uint8_t* p) {
    const std::uint32_t u =
        static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
        (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    return static_cast<std::int32_t>(u);
}

// Clamped to -1..1 so the product always fits a 16-bit integer; NaN counts as
// silence rather than reaching an undefined float-to-int conversion.
inline float Clamp(float x) {
    x = x > 1.0f ? 1.0f : x;
    x = x < -1.0f ? -1.0f : x;
    return x == x ? x : 0.0f;
}

// Rounds a product in -32767..32767 to the nearest integer, a half going to
// the even neighbour. Adding 1.5 x 2^23 leaves a float with no fraction bits,
// so the addition itself rounds in the default nearest-even mode; this costs
// two additions a sample where a call to nearbyint costs a library call.
inline std::int16_t RoundHalfEven(float y) {
#if FLT_EVAL_METHOD == 0 && !defined(__FAST_MATH__)
    constexpr float kShift = 12582912.0f;
    return static_cast<std::int16_t>(static_cast<int>((y + kShift) - kShift));
#else
    return static_cast<std::int16_t>(std::nearbyint(y));
#endif
}

template <bool Rounded>
std::vector<std::uint8_t> EncodeWith(const SoundClip& clip) {
    const std::size_t valueCount = clip.ValueCount();
    std::vector<std::uint8_t> bytes(kHeaderSize + 2 * valueCount);
    WriteHeader(bytes.data(), clip.Channels(), clip.Frequency(),
                static_cast<std::uint32_t>(valueCount));
    const float* in = clip.Data();
    std::uint8_t* out = bytes.data() + kHeaderSize;
    for (std::size_t i = 0; i < valueCount; ++i) {
        const std::int16_t s = Rounded ? ToPcmRounded(in[i]) : ToPcmTruncated(in[i]);
        const auto u = static_cast<std::uint16_t>(s);
        out[2 * i] = static_cast<std::uint8_t>(u);
        out[2 * i + 1] = static_cast<std::uint8_t>(u >> 8);
    }
    return bytes;
}

}  // namespace

std::int16_t ToPcmRounded(float x) { return RoundHalfEven(Clamp(x) * kScale); }

std::int16_t ToPcmTruncated(float x) { return static_cast<std::int16_t>(Clamp(x) * kScale); }

float FromPcm(std::int16_t s) { return static_cast<float>(s) / kScale; }

void WriteHeader(std::uint8_t* out, int channels, int rate, std::uint32_t valueCount) {
    const std::uint32_t c = static_cast<std::uint32_t>(channels);
    const std::uint32_t r = static_cast<std::uint32_t>(rate);
    const std::uint32_t dataSize = valueCount * 2u;
    std::memcpy(out + 0, "RIFF", 4);
    Put32(out + 4, 36u + dataSize);
    std::memcpy(out + 8, "WAVE", 4);
    std::memcpy(out + 12, "fmt ", 4);
    Put32(out + 16, 16u);
    Put16(out + 20, 1u);
    Put16(out + 22, c);
    Put32(out + 24, r);
    Put32(out + 28, r * c * 2u);
    Put16(out + 32, c * 2u);
    Put16(out + 34, 16u);
    std::memcpy(out + 36, "data", 4);
    Put32(out + 40, dataSize);
}

std::vector<std::uint8_t> Encode(const SoundClip& clip) { return EncodeWith<true>(clip); }

std::vector<std::uint8_t> EncodeTruncated(const SoundClip& clip) { return EncodeWith<false>(clip); }

SoundClipPtr Decode(std::span<const std::uint8_t> bytes, const std::string& name) {
    const std::int64_t size = static_cast<std::int64_t>(bytes.size());
    if (size < kHeaderSize) return nullptr;
    const std::uint8_t* p = bytes.data();

    const std::int64_t formatSize = Get32(p + 16);
    const int channels = static_cast<int>(Get16(p + 22));
    const int rate = Get32(p + 24);
    const std::uint32_t bits = Get16(p + 34);
    if (bits != 16 || channels == 0 || rate <= 0) return nullptr;

    // Offsets come from the bytes themselves, so they are checked in 64 bits
    // against what is really there before anything is read.
    const std::int64_t dataSizeAt = 24 + formatSize;
    if (dataSizeAt < 0 || dataSizeAt + 4 > size) return nullptr;
    const std::int64_t dataSize = Get32(p + dataSizeAt);
    const std::int64_t samplesAt = 28 + formatSize;
    if (dataSize < 0 || samplesAt + dataSize > size) return nullptr;

    const std::int64_t frames = (dataSize / 2) / channels;
    if (frames > std::numeric_limits<int>::max()) return nullptr;
    auto clip = SoundClip::Create(name, static_cast<int>(frames), channels, rate);

    const std::size_t valueCount = clip->ValueCount();
    const std::uint8_t* in = p + samplesAt;
    float* out = clip->MutableData();
    for (std::size_t i = 0; i < valueCount; ++i) {
        const auto u = static_cast<std::uint16_t>(in[2 * i] | (in[2 * i + 1] << 8));
        out[i] = FromPcm(static_cast<std::int16_t>(u));
    }
    return clip;
}

SoundClipPtr DecodeFile(const std::string& path, const std::string& name, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read '" + path + "'";
        return nullptr;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    SoundClipPtr clip = Decode({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, name);
    if (!clip) error = "'" + path + "' is not a 16-bit PCM WAV file";
    return clip;
}

}  // namespace zembrio::wav
