#include "Assets/Recorder/Recorder.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "Assets/Recorder/AudioPlayer.h"
#include "Assets/Scripts/GameManager.h"
#include "Engine/Audio.h"
#include "Engine/Microphone.h"
#include "Engine/Registry.h"
#include "Engine/Runtime.h"
#include "Engine/Wav.h"

namespace zembrio {

namespace {
constexpr int kRecordingRate = 44100;
// The voice test's limits: a value above the peak limit, or a mean square
// above the same limit taken in double precision.
constexpr float kVoiceLimit = 0.05f;
// How long a stop waits for the capture's first sample. A running capture
// delivers it within one audio period (a few milliseconds), so the bound only
// matters when nothing arrives (no capture, a refused permission, a capture
// that already stopped): the frame thread then blocks for at most 0.3 s.
constexpr double kFirstSampleWaitSeconds = 0.3;
constexpr double kFirstSamplePollSeconds = 0.005;

std::string FirstDevice(bool& found) {
    const auto devices = Mic().Devices();
    found = !devices.empty();
    return found ? devices.front() : std::string();
}
}  // namespace

bool Recorder::isRecording = false;
SoundOutput* Recorder::audioSource = nullptr;
std::vector<float> Recorder::samplesData;
std::vector<float> Recorder::_SamplesArrayBuffer;

Recorder::~Recorder() {
    // The class-wide output must not outlive the scene that holds it.
    if (audioSource && audioSource == _ownOutput) audioSource = nullptr;
}

void Recorder::Start() {
    Mic().RequestPermission();
    DebugLog(Mic().HasPermission() ? "Microphone found" : "Microphone not found");
    audioSource = _ownOutput = GetComponent<SoundOutput>();
    isRecording = false;
}

void Recorder::Update() {
    if (isRecording) recordingTime += DeltaTime();
}

void Recorder::OnPointerDown(const PointerEvent&) {
    if (holdToRecord) StartRecording();
}

void Recorder::OnPointerUp(const PointerEvent&) {
    if (holdToRecord) SaveRecording();
}

void Recorder::OnPointerClick(const PointerEvent&) {
    if (holdToRecord) return;
    if (isRecording) SaveRecording();
    else StartRecording();
}

void Recorder::StartRecording() {
    recordingTime = 0;
    isRecording = true;
    bool found = false;
    const std::string device = FirstDevice(found);
    if (!found) {
        isRecording = false;  // nothing to record from: stay idle
        return;
    }
    Mic().End(device);
    SoundClipPtr clip = Mic().Start(device, false, timeToRecord, kRecordingRate);
    if (audioSource) audioSource->SetClip(std::move(clip));
}

void Recorder::SaveRecording() {
    if (!isRecording) return;

    for (double waited = 0; GetPosition("") < 1 && waited < kFirstSampleWaitSeconds;
         waited += kFirstSamplePollSeconds)
        Runtime::Current().GetBackend().Sleep(kFirstSamplePollSeconds);

    const SoundClipPtr microphoneClip = audioSource ? audioSource->Clip() : nullptr;
    SoundClipPtr recording = MakeRecording(microphoneClip);

    bool found = false;
    const std::string device = FirstDevice(found);
    const bool voice = microphoneClip && found && IsVoiceDetected(device, recording);
    GameManager::Instance->StartRecognize(voice ? ResultType::Normal : ResultType::Failed);

    audioPlayer->audioClip = recording;
    audioPlayer->UpdateClip();

    isRecording = false;
    if (found) Mic().End(device);
}

SoundClipPtr Recorder::MakeRecording(const SoundClipPtr& microphoneClip) {
    const std::string name = ToString(GameManager::Instance->GetTranslatorMode());
    if (!microphoneClip) {
        // The capture never gave a clip: an empty recording, which has no voice.
        samplesData.clear();
        return SoundClip::Create(name, 0, 1, kRecordingRate);
    }
    const int channels = std::max(1, microphoneClip->Channels());
    samplesData.assign(microphoneClip->ValueCount(), 0.0f);
    microphoneClip->GetData(samplesData, 0);

    // The share of the capture actually recorded, in single precision.
    const int n = static_cast<int>(samplesData.size());
    const float q = recordingTime / static_cast<float>(timeToRecord);
    const float p = q * static_cast<float>(n);
    int kept = n;
    if (p < static_cast<float>(n)) {
        const int cut = static_cast<int>(p);
        // A cut of n - 1 or more keeps everything; a shorter one keeps whole frames.
        if (cut < n - 1) kept = std::max(0, cut - cut % channels);
    }
    samplesData.resize(static_cast<std::size_t>(kept));

    SoundClipPtr clip = SoundClip::Create(name, kept / channels, channels, kRecordingRate);
    clip->SetData(samplesData, 0);
    return clip;
}

bool Recorder::GetRawData(std::vector<float>& output, const SoundClipPtr& source) {
    if (!source) return false;
    source->GetData(output, 0);
    return true;
}

bool Recorder::IsVoiceDetected(const std::string& deviceName, const SoundClipPtr& audioClip) {
    if (!audioClip) return false;
    const std::size_t count = audioClip->ValueCount();
    if (_SamplesArrayBuffer.size() != count) _SamplesArrayBuffer.resize(count);

    const int position = GetPosition(deviceName);
    const int rate = audioClip->Frequency();
    if (position < rate) return false;  // under a second captured

    // The write position counts frames and the values interleave the
    // channels: the window is the second of frames before the write position,
    // every channel of each, or what of it the kept values hold.
    const std::size_t channels = static_cast<std::size_t>(std::max(1, audioClip->Channels()));
    const std::size_t start = static_cast<std::size_t>(position - rate) * channels;
    const std::size_t end = std::min(static_cast<std::size_t>(position) * channels, count);
    if (start >= end) return false;
    // Only the window is read from the buffer, so only the window is copied
    // into it: at most one second of values per test.
    std::copy(audioClip->Data() + start, audioClip->Data() + end, _SamplesArrayBuffer.begin() + start);
    return IsVoiceDetected(std::span<const float>(_SamplesArrayBuffer).subspan(start, end - start));
}

bool Recorder::IsVoiceDetected(std::span<const float> samples) { return IsVoiceDetectedProcess(samples); }

bool Recorder::IsVoiceDetectedProcess(std::span<const float> samples) {
    if (samples.empty()) return false;
    bool peak = false;
    double sum = 0;
    for (float v : samples) {
        if (v > kVoiceLimit) peak = true;
        const double d = v;
        sum += d * d;
    }
    const double meanSquare = sum / static_cast<double>(samples.size());
    return meanSquare > static_cast<double>(kVoiceLimit) || peak;
}

int Recorder::GetPosition(const std::string& deviceName) { return Mic().GetPosition(deviceName); }

// ------------------------------------------------------------ file and trim

void Recorder::WriteWAVFile(const SoundClipPtr& clip, const std::string& filePath) {
    if (!clip) throw std::invalid_argument("WriteWAVFile: no clip");
    // Values outside -1..1 are clamped by the encoder.
    const std::vector<std::uint8_t> bytes = wav::EncodeTruncated(*clip);
    std::ofstream out;
    out.exceptions(std::ios::failbit | std::ios::badbit);
    out.open(filePath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
}

std::vector<std::uint8_t> Recorder::ConvertWAVtoByteArray(const std::string& filePath) {
    // Before the first recording there is no microphone clip: a count of 0.
    const SoundClipPtr microphoneClip = audioSource ? audioSource->Clip() : nullptr;
    const int samples = microphoneClip ? microphoneClip->Samples() : 0;
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(samples) + HEADER_SIZE, 0);

    std::ifstream in(filePath, std::ios::binary);
    if (!in) throw std::runtime_error("ConvertWAVtoByteArray: cannot open '" + filePath + "'");
    in.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
    if (in.bad()) throw std::runtime_error("ConvertWAVtoByteArray: cannot read '" + filePath + "'");
    return buffer;
}

std::int16_t Recorder::ComplementToSigned(const std::vector<std::uint8_t>& bytArr, int intPos) {
    if (intPos < 0 || static_cast<std::size_t>(intPos) + 1 >= bytArr.size())
        throw std::out_of_range("ComplementToSigned: position " + std::to_string(intPos) + " is past the bytes");
    const auto v = static_cast<std::int16_t>(bytArr[intPos] | (bytArr[intPos + 1] << 8));
    if (v == 0) return 0;
    return static_cast<std::int16_t>(~v | 1);
}

SoundClipPtr Recorder::TrimSilent(const SoundClipPtr& audioClip) {
    if (!audioClip) return audioClip;
    const std::vector<std::uint8_t> buffer(static_cast<std::size_t>(audioClip->Samples()) + HEADER_SIZE, 0);
    const int length = static_cast<int>(buffer.size());
    auto inBand = [](std::int16_t v) { return FILTER_FREQ_LOW < v && v < FILTER_FREQ_HIGH; };

    int start = 0;
    for (int p = 0; p < length; p += 2) {
        try {
            if (!inBand(ComplementToSigned(buffer, p))) break;
        } catch (const std::exception& e) {
            std::cout << e.what() << std::endl;
            break;
        }
        start = p;
    }

    int end = length - 1;
    // Stops at the buffer's start: the value before offset 0 is never read.
    for (int q = end; q - 1 >= 0; q -= 2) {
        if (!inBand(ComplementToSigned(buffer, q - 1))) break;
        end = q;
        if (q <= 1) break;
    }

    if (end - start < 1) return audioClip;
    const std::span<const std::uint8_t> kept(buffer.data() + start, static_cast<std::size_t>(end - start + 1));
    SoundClipPtr trimmed = wav::Decode(kept, "wav");
    return trimmed ? trimmed : audioClip;
}

Routine Recorder::ScaleOverTime(SceneObject* button, float scaleFactor) {
    const Vec3 startScale = button->LocalScale();
    const Vec3 target{scaleFactor, scaleFactor, scaleFactor};
    float elapsed = 0;
    do {
        const float t = std::clamp(2 * elapsed, 0.0f, 1.0f);
        button->SetLocalScale({startScale.x + (target.x - startScale.x) * t,
                               startScale.y + (target.y - startScale.y) * t,
                               startScale.z + (target.z - startScale.z) * t});
        elapsed += DeltaTime();
        co_await NextFrame{};
    } while (!(elapsed > 1.0f));
}

ZEMBRIO_COMPONENT(Recorder) {
    type.Field("timeToRecord", &Recorder::timeToRecord);
    type.Field("holdToRecord", &Recorder::holdToRecord);
    type.Link("audioPlayer", &Recorder::audioPlayer);
    type.Handler("StartRecording", &Recorder::StartRecording);
    type.Handler("SaveRecording", &Recorder::SaveRecording);
}

}  // namespace zembrio
