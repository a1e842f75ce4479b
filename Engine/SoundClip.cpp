/*
 * Allocates a clip's zeroed storage once, then copies values in and out by frame offset, cutting
 * each copy at the end. Neither copy takes a lock, so threads sharing a clip must agree elsewhere
 * on which frames are ready.
 */
#include "Engine/SoundClip.h"

#include <algorithm>
#include <cstring>

namespace zembrio {

// A negative length gives an empty clip and a clip always has at least one
// channel, so the value count and frame offsets stay well defined.
SoundClip::SoundClip(std::string name, int lengthSamples, int channels, int frequency)
    : _name(std::move(name)),
      _samples(std::max(lengthSamples, 0)),
      _channels(std::max(channels, 1)),
      _frequency(frequency),
      _values(static_cast<std::size_t>(_samples) * static_cast<std::size_t>(_channels), 0.0f) {}

std::shared_ptr<SoundClip> SoundClip::Create(std::string name, int lengthSamples, int channels,
                                             int frequency) {
    // std::make_shared could not reach the private constructor; this member can.
    return std::shared_ptr<SoundClip>(
        new SoundClip(std::move(name), lengthSamples, channels, frequency));
}

float SoundClip::Length() const {
    // Avoids dividing by zero; 22050 frames at 44100 give 0.5.
    if (_frequency <= 0) return 0.0f;
    return static_cast<float>(_samples) / static_cast<float>(_frequency);
}

std::size_t SoundClip::GetData(float* out, std::size_t count, int offsetSamples) const {
    if (offsetSamples < 0 || out == nullptr) return 0;
    // Widened before multiplying, so a large offset cannot overflow int.
    const std::size_t start =
        static_cast<std::size_t>(offsetSamples) * static_cast<std::size_t>(_channels);
    // Must precede the unsigned subtraction, which would wrap for a start past the end.
    if (start >= _values.size()) return 0;
    const std::size_t n = std::min(count, _values.size() - start);
    if (n > 0) std::memcpy(out, _values.data() + start, n * sizeof(float));
    return n;
}

std::size_t SoundClip::SetData(const float* values, std::size_t count, int offsetSamples) {
    if (offsetSamples < 0 || values == nullptr) return 0;
    const std::size_t start =
        static_cast<std::size_t>(offsetSamples) * static_cast<std::size_t>(_channels);
    if (start >= _values.size()) return 0;
    // With 10 stereo frames, offset 8 and count 6, start is 16 and 4 values are written.
    const std::size_t n = std::min(count, _values.size() - start);
    if (n > 0) std::memcpy(_values.data() + start, values, n * sizeof(float));
    return n;
}

}  // namespace zembrio
