#pragma once
// Canonical PCM WAV bytes: 44-byte little-endian header, 16-bit signed
// samples, channels interleaved. The byte form is stored by the app, so it is
// fixed to the byte:
//   0 "RIFF" | 4 36+D | 8 "WAVE" | 12 "fmt " | 16 16 | 20 1 | 22 C | 24 R
//   28 R*C*2 | 32 C*2 | 34 16 | 36 "data" | 40 D | 44 samples
// where D = 2 x (number of values of all channels).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Engine/SoundClip.h"

namespace zembrio::wav {

inline constexpr int kHeaderSize = 44;

// Nearest integer to x * 32767 (single precision, ties to even); values
// outside -1..1 are clamped first.
std::int16_t ToPcmRounded(float x);
// x * 32767 in single precision, truncated toward zero; clamped like above.
std::int16_t ToPcmTruncated(float x);
// s / 32767 in single precision.
float FromPcm(std::int16_t s);

// The WAV bytes of a clip, samples converted by ToPcmRounded.
std::vector<std::uint8_t> Encode(const SoundClip& clip);
// The same layout with samples converted by ToPcmTruncated (the file writer's form).
std::vector<std::uint8_t> EncodeTruncated(const SoundClip& clip);
// Writes the 44-byte header for `valueCount` values of `channels` at `rate` into `out`.
void WriteHeader(std::uint8_t* out, int channels, int rate, std::uint32_t valueCount);

// Decodes WAV bytes into a new clip named `name`: the format chunk size F at
// 16, channels at 22, rate at 24, bits at 34, data size D at 24 + F, samples
// from 28 + F. The clip holds D / 2 values; its length in samples is that
// count divided by the channel count (a partial last frame is dropped).
// Gives no clip (nullptr) for bytes shorter than the header or than the
// header announces, a bit depth other than 16, a channel count of 0 or a
// rate of 0 or less.
SoundClipPtr Decode(std::span<const std::uint8_t> bytes, const std::string& name);
// The largest WAV file DecodeFile reads.
inline constexpr std::uint64_t kMaxFileSize = std::uint64_t{1} << 30;

// Decodes the bytes of a WAV file as other programs write it: the "RIFF" and
// "WAVE" tags, then chunks as they come (each an id, a 32-bit size and its
// bytes, padded to an even size). The "fmt " chunk must describe 16-bit PCM
// with 1 to 8 channels at 8000 to 192000 Hz; the "data" chunk may lie
// anywhere after the tags; "LIST" and every other chunk are skipped. A
// partial last frame is dropped. nullptr with `why` when the bytes are not
// such a file.
SoundClipPtr DecodeChunks(std::span<const std::uint8_t> bytes, const std::string& name, std::string& why);
// Decodes the WAV file at `path` with DecodeChunks; nullptr with `error`
// ("cannot read '…': …" or "'…' is not a 16-bit PCM WAV file: …") when it
// can't. Anything but a regular file of at most kMaxFileSize bytes is
// refused before a byte is read.
SoundClipPtr DecodeFile(const std::string& path, const std::string& name, std::string& error);

}  // namespace zembrio::wav
