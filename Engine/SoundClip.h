#pragma once
// A recording or sound in memory: interleaved 32-bit float values, a channel
// count, a rate and a name. A clip's length in samples counts frames (one
// value per channel); its value count is samples x channels.
//
// A capture fills a clip from another thread while the frame thread reads it,
// so the value storage never moves after creation and the capture publishes
// how far it has written (see Microphone.h).

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace zembrio {

class SoundClip {
public:
    // A clip of `lengthSamples` frames of `channels` interleaved values, all 0.
    static std::shared_ptr<SoundClip> Create(std::string name, int lengthSamples, int channels,
                                             int frequency);

    const std::string& Name() const { return _name; }
    int Samples() const { return _samples; }  // frames
    int Channels() const { return _channels; }
    int Frequency() const { return _frequency; }
    float Length() const;  // seconds: samples / frequency
    std::size_t ValueCount() const { return _values.size(); }

    // Copies values from frame `offsetSamples` into `out` (as many as fit or
    // exist); returns how many values were copied.
    std::size_t GetData(float* out, std::size_t count, int offsetSamples = 0) const;
    std::size_t GetData(std::vector<float>& out, int offsetSamples = 0) const {
        return GetData(out.data(), out.size(), offsetSamples);
    }
    // Writes values from frame `offsetSamples` on; values past the end are dropped.
    std::size_t SetData(const float* values, std::size_t count, int offsetSamples = 0);
    std::size_t SetData(const std::vector<float>& values, int offsetSamples = 0) {
        return SetData(values.data(), values.size(), offsetSamples);
    }

    const float* Data() const { return _values.data(); }
    float* MutableData() { return _values.data(); }

private:
    SoundClip(std::string name, int lengthSamples, int channels, int frequency);

    std::string _name;
    int _samples = 0;
    int _channels = 1;
    int _frequency = 44100;
    std::vector<float> _values;
};

using SoundClipPtr = std::shared_ptr<SoundClip>;

}  // namespace zembrio
