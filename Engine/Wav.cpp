/*
 * Turns sound clips into 16-bit PCM WAV bytes and back. Encoding writes a fixed header, then
 * scales each float by 32767 and stores it low byte first, either rounded or truncated. Decoding
 * has two ways in: Decode reads fields by position, in the layout WriteHeader produces, while
 * DecodeChunks walks the chunks by tag and says why it refuses. Both check sizes against the bytes
 * at hand before FromSamples builds the clip. DecodeFile checks the file's kind and size, loads it
 * whole and passes it to DecodeChunks.
 */
#include "Engine/Wav.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

namespace zembrio::wav {

namespace {

namespace fs = std::filesystem;

constexpr float kScale = 32767.0f;

// Stores the low 16 bits, least significant byte first as WAV requires, whatever the byte order of
// the machine; higher bits are dropped.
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

// The result is signed, so a stored size of 2^31 or more comes out negative. Decode relies on that
// to refuse it, while DecodeChunks casts back to unsigned to get the full range.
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
    // Both comparisons above are false for NaN, so it arrives here unchanged; it is the one value
    // not equal to itself.
    return x == x ? x : 0.0f;
}

// Rounds a product in -32767..32767 to the nearest integer, a half going to
// the even neighbour. Adding 1.5 x 2^23 leaves a float with no fraction bits,
// so the addition itself rounds in the default nearest-even mode; this costs
// two additions a sample where a call to nearbyint costs a library call.
inline std::int16_t RoundHalfEven(float y) {
#if FLT_EVAL_METHOD == 0 && !defined(__FAST_MATH__)
    // Between 2^23 and 2^24 neighbouring floats are exactly 1 apart, and the sum stays in that
    // range for any y up to 32767 either way. So 2.5 becomes 2 and 3.5 becomes 4. Extra precision
    // in the sum, or a compiler folding the two steps together, would lose the rounding, hence the
    // condition above.
    constexpr float kShift = 12582912.0f;
    return static_cast<std::int16_t>(static_cast<int>((y + kShift) - kShift));
#else
    return static_cast<std::int16_t>(std::nearbyint(y));
#endif
}

// The rounding mode is a template argument, so the choice is settled at compile time and not once
// per sample. Values are written in the order the clip holds them, two bytes each, directly after
// the header.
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

// A clip of the 16-bit values in `dataSize` bytes at `in`; a partial last
// value or frame is dropped.
SoundClipPtr FromSamples(const std::uint8_t* in, std::int64_t dataSize, int channels, int rate,
                         const std::string& name) {
    // `channels` must not be 0 here; both decoders refuse that beforehand. Dividing in two steps
    // drops the leftovers: 11 bytes of stereo hold 5 values, which make 2 frames, so 4 values are
    // read and 3 bytes ignored.
    const std::int64_t frames = (dataSize / 2) / channels;
    if (frames > std::numeric_limits<int>::max()) return nullptr;
    auto clip = SoundClip::Create(name, static_cast<int>(frames), channels, rate);
    const std::size_t valueCount = clip->ValueCount();
    float* out = clip->MutableData();
    for (std::size_t i = 0; i < valueCount; ++i) {
        // The bytes are joined as unsigned and only then read as signed, which brings back the
        // sign: FF FF gives 65535, then -1.
        const auto u = static_cast<std::uint16_t>(in[2 * i] | (in[2 * i + 1] << 8));
        out[i] = FromPcm(static_cast<std::int16_t>(u));
    }
    return clip;
}

}  // namespace

std::int16_t ToPcmRounded(float x) { return RoundHalfEven(Clamp(x) * kScale); }

// The cast cuts toward zero, so 0.5, scaled to 16383.5, gives 16383 where ToPcmRounded gives
// 16384.
std::int16_t ToPcmTruncated(float x) { return static_cast<std::int16_t>(Clamp(x) * kScale); }

// -32768 comes out slightly below -1, so encoding it again clamps it to -32767.
float FromPcm(std::int16_t s) { return static_cast<float>(s) / kScale; }

// `valueCount` counts samples over all channels, not frames. For 4 values of stereo at 48000 Hz
// the data size is 8, the RIFF size 44, the byte rate 192000 and the block size 4.
void WriteHeader(std::uint8_t* out, int channels, int rate, std::uint32_t valueCount) {
    const std::uint32_t c = static_cast<std::uint32_t>(channels);
    const std::uint32_t r = static_cast<std::uint32_t>(rate);
    const std::uint32_t dataSize = valueCount * 2u;
    std::memcpy(out + 0, "RIFF", 4);
    // The RIFF size leaves out the first 8 bytes, its own tag and size field, so it is the
    // remaining 36 header bytes plus the data.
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
    // This also covers the fixed-position reads below, which reach no further than byte 35.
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
    // The format chunk's body starts at 20, and the next chunk's 4-byte tag comes before its size.
    // A format size of 16 puts the data size at 40 and the samples at 44; a size of 18 moves both
    // on by 2. A negative format size could point before the buffer, so the lower bound is checked
    // too.
    if (dataSizeAt < 0 || dataSizeAt + 4 > size) return nullptr;
    const std::int64_t dataSize = Get32(p + dataSizeAt);
    const std::int64_t samplesAt = 28 + formatSize;
    if (dataSize < 0 || samplesAt + dataSize > size) return nullptr;
    return FromSamples(p + samplesAt, dataSize, channels, rate, name);
}

SoundClipPtr DecodeChunks(std::span<const std::uint8_t> bytes, const std::string& name, std::string& why) {
    const std::uint8_t* p = bytes.data();
    const std::uint64_t size = bytes.size();
    why.clear();
    // The length test comes first, so neither tag comparison reads past the end of a short or
    // empty input.
    if (size < 12 || std::memcmp(p, "RIFF", 4) != 0) {
        why = "no \"RIFF\" tag at its start";
        return nullptr;
    }
    if (std::memcmp(p + 8, "WAVE", 4) != 0) {
        why = "no \"WAVE\" tag after \"RIFF\"";
        return nullptr;
    }
    // The RIFF size is not trusted: writers that were cut short leave it
    // wrong, and every chunk is checked against the bytes really there.
    int channels = 0;
    int rate = 0;
    const std::uint8_t* samples = nullptr;
    std::uint64_t dataSize = 0;
    // The walk ends once both chunks are found, in either order, so anything after them is not
    // looked at. `channels` doubles as the mark for a format chunk, since an accepted one has at
    // least 1.
    for (std::uint64_t at = 12; at + 8 <= size && !(channels && samples);) {
        const std::uint8_t* chunk = p + at;
        const std::uint64_t chunkSize = static_cast<std::uint32_t>(Get32(chunk + 4));
        const std::uint64_t body = at + 8;
        // The loop condition keeps `body` within `size`, so this subtraction cannot wrap around.
        if (chunkSize > size - body) {
            why = "the chunk at byte " + std::to_string(at) + " announces " + std::to_string(chunkSize) +
                  " bytes, but only " + std::to_string(size - body) + " follow";
            return nullptr;
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0 && !channels) {
            if (chunkSize < 16) {
                why = "its \"fmt \" chunk is " + std::to_string(chunkSize) + " bytes, fewer than 16";
                return nullptr;
            }
            const std::uint8_t* f = p + body;
            std::uint32_t format = Get16(f);
            // The extensible form names its real format in the first two
            // bytes of a sub-format id at 24.
            if (format == 0xFFFE && chunkSize >= 40) format = Get16(f + 24);
            const std::uint32_t count = Get16(f + 2);
            const std::uint32_t frequency = static_cast<std::uint32_t>(Get32(f + 4));
            const std::uint32_t block = Get16(f + 12);
            const std::uint32_t bits = Get16(f + 14);
            // An extensible format chunk shorter than 40 bytes keeps its outer number and is
            // refused here. The first test that fails supplies the reason; `why` was cleared at
            // the start, so any text in it means refusal.
            if (format != 1) {
                why = "its samples are of format " + std::to_string(format) + ", not PCM (1)";
            } else if (bits != 16) {
                why = "its samples have " + std::to_string(bits) + " bits, not 16";
            } else if (count < 1 || count > 8) {
                why = std::to_string(count) + " channels, not 1 to 8";
            } else if (frequency < 8000 || frequency > 192000) {
                why = "a rate of " + std::to_string(frequency) + " Hz, not 8000 to 192000";
            } else if (block != 2 * count) {
                why = "a block of " + std::to_string(block) + " bytes for " + std::to_string(count) + " channels";
            }
            if (!why.empty()) return nullptr;
            channels = static_cast<int>(count);
            rate = static_cast<int>(frequency);
        } else if (std::memcmp(chunk, "data", 4) == 0 && !samples) {
            // A pointer marks the chunk as found even when it is empty, so a data chunk of 0 bytes
            // is not reported as missing.
            samples = p + body;
            dataSize = chunkSize;
        }
        // Chunks start at even distances, so an odd size is followed by a padding byte: a 5-byte
        // body at 20 puts the next chunk at 26.
        at = body + chunkSize + (chunkSize & 1);
    }
    if (!channels) {
        why = "no \"fmt \" chunk";
        return nullptr;
    }
    if (!samples) {
        why = "no \"data\" chunk";
        return nullptr;
    }
    return FromSamples(samples, static_cast<std::int64_t>(dataSize), channels, rate, name);
}

SoundClipPtr DecodeFile(const std::string& path, const std::string& name, std::string& error) {
    const std::string notWav = "'" + path + "' is not a 16-bit PCM WAV file: ";
    // Checked before opening, so that a device such as /dev/zero or a huge
    // file is never read into memory.
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec) {
        error = "cannot read '" + path + "': " + ec.message();
        return nullptr;
    }
    if (!fs::is_regular_file(status)) {
        error = notWav + "not a regular file";
        return nullptr;
    }
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        error = "cannot read '" + path + "': " + ec.message();
        return nullptr;
    }
    if (size > kMaxFileSize) {
        error = notWav + "larger than 1 GiB";
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // A read that ends early also sets the stream's fail state, so a file that shrank after its
    // size was taken is an error, not a clip with zeros at its end.
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        error = "cannot read '" + path + "': " + std::strerror(errno);
        return nullptr;
    }
    std::string why;
    SoundClipPtr clip = DecodeChunks(bytes, name, why);
    if (!clip) error = notWav + why;
    return clip;
}

}  // namespace zembrio::wav
