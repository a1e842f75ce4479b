/*
 * Simulates time for the app: nothing here reads the system clock or waits. BeginFrame moves the
 * date, the microphone capture and the mixer's voices by the same step, so the three stay in line.
 * A capture resamples the samples set beforehand into the clip that Start handed out, as far as
 * simulated time has come.
 */
#include "Engine/Headless/HeadlessBackend.h"

#include <algorithm>
#include <cmath>

#include "Engine/Audio.h"
#include "Engine/Wav.h"

namespace zembrio {

// ----------------------------------------------------------- the microphone

void HeadlessMicrophone::SetSilence() {
    _none = false;
    _source.clear();
}

void HeadlessMicrophone::SetNone() {
    _none = true;
    _source.clear();
    // Ends a running capture too. End compares the name itself instead of calling Names, which is
    // false for every device once _none is set.
    End("");
}

void HeadlessMicrophone::SetSamples(std::vector<float> samples, int rate) {
    _none = false;
    _source = std::move(samples);
    _sourceRate = rate > 0 ? rate : 44100;
}

bool HeadlessMicrophone::SetFile(const std::string& path, std::string& error) {
    auto clip = wav::DecodeFile(path, path, error);
    if (!clip) return false;
    std::vector<float> first(static_cast<std::size_t>(clip->Samples()));
    // Samples are interleaved, so the first channel of frame i is at i times the channel count:
    // frame 3 of a stereo file is value 6.
    for (int i = 0; i < clip->Samples(); ++i) first[i] = clip->Data()[static_cast<std::size_t>(i) * clip->Channels()];
    SetSamples(std::move(first), clip->Frequency());
    return true;
}

bool HeadlessMicrophone::Names(const std::string& device) const {
    return !_none && (device.empty() || device == kDeviceName);
}

std::vector<std::string> HeadlessMicrophone::Devices() {
    if (_none) return {};
    return {kDeviceName};
}

SoundClipPtr HeadlessMicrophone::Start(const std::string& device, bool loop, int seconds, int frequency) {
    if (!Names(device) || seconds <= 0 || frequency <= 0) return nullptr;
    // The clip gets its full length at once, 441000 frames for 10 seconds at 44100 Hz. The caller
    // holds the same clip that Fill writes to, and GetPosition tells how much of it is filled.
    _clip = SoundClip::Create("Microphone", seconds * frequency, channels > 0 ? channels : 1, frequency);
    _recording = true;
    _loop = loop;
    _elapsed = 0;
    _written = 0;
    return _clip;
}

void HeadlessMicrophone::End(const std::string& device) {
    if (!device.empty() && device != kDeviceName) return;
    _recording = false;
}

bool HeadlessMicrophone::IsRecording(const std::string& device) { return Names(device) && _recording; }

int HeadlessMicrophone::GetPosition(const std::string& device) {
    // The position counts only during a capture; once it has stopped, this is 0 even though the
    // clip keeps its samples.
    if (!Names(device) || !_recording) return 0;
    return _written;
}

void HeadlessMicrophone::Fill(int upTo) {
    float* data = _clip->MutableData();
    const int rate = _clip->Frequency();
    const int frameValues = _clip->Channels();
    for (int i = _written; i < upTo; ++i) {
        // The source's value at the same moment, by its own rate.
        const std::size_t at = static_cast<std::size_t>(static_cast<double>(i) * _sourceRate / rate);
        // With a 48000 Hz source and a 16000 Hz capture, frame 100 takes source value 300. Past
        // the end of the source, or with none set, the capture gets silence.
        const float value = at < _source.size() ? _source[at] : 0.0f;
        for (int c = 0; c < frameValues; ++c) data[static_cast<std::size_t>(i) * frameValues + c] = value;
    }
    _written = upTo;
}

void HeadlessMicrophone::Advance(double seconds) {
    if (!_recording || !_clip) return;
    _elapsed += seconds;
    const int length = _clip->Samples();
    // Worked out from the total time, not added up per step, so fractions of a frame are not lost:
    // at 16000 Hz, steps of 1/60 s reach frames 266, 533 and 800.
    const double due = _elapsed * _clip->Frequency();
    if (due >= length) {
        Fill(length);
        if (!_loop) _recording = false;  // a capture that does not loop stops when its clip is full
        return;
    }
    Fill(static_cast<int>(due));
}

// -------------------------------------------------------------- the backend

HeadlessBackend::HeadlessBackend() {
    // A fixed local date and time, so that runs repeat exactly: 2027-01-01 12:00.
    std::tm tm{};
    tm.tm_year = 2027 - 1900;
    tm.tm_mon = 0;
    tm.tm_mday = 1;
    tm.tm_hour = 12;
    // timegm reads the fields as UTC, so the start does not depend on the machine's time zone.
    startTime = std::chrono::system_clock::from_time_t(timegm(&tm));
}

void HeadlessBackend::BeginFrame(float deltaTime, Mixer& mixer) {
    elapsed += deltaTime;
    mic.Advance(deltaTime);
    mixer.Advance(deltaTime);
}

LocalDateTime HeadlessBackend::Now() {
    return startTime + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                           std::chrono::duration<double>(elapsed)) +
           clockShift;
}

}  // namespace zembrio
