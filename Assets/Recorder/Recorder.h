#pragma once
// Records one clip at a time from the first microphone, cuts it to the time
// actually recorded, tests it for a voice, tells GameManager the outcome
// (which shows the recognising screen) and hands the clip to its player.
//
// Tap mode (the default): a click starts, the next click stops. Hold mode:
// a press starts, the release stops. The translator screen also stops a
// recording itself at its time cap. The recording state is class-wide.
//
// Besides, a WAV file writer, a file reader, a silence trim and a button
// scale routine that the app's flow does not use.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Engine/Routine.h"
#include "Engine/Scene.h"
#include "Engine/SoundClip.h"

namespace zembrio {

class AudioPlayer;
class SoundOutput;

class Recorder : public Component {
public:
    // Bytes added to a sample count for the buffers of the file reader and the trim.
    static constexpr int HEADER_SIZE = 44;
    // The trim's band, both bounds excluded.
    static constexpr std::int16_t FILTER_FREQ_LOW = 50;
    static constexpr std::int16_t FILTER_FREQ_HIGH = 10000;

    // Scene settings.
    int timeToRecord = 15;  // seconds of capture: the longest recording kept
    bool holdToRecord = false;
    AudioPlayer* audioPlayer = nullptr;  // receives every finished recording

    // Class-wide recording state.
    static bool isRecording;
    static SoundOutput* audioSource;  // its clip is the microphone clip
    static std::vector<float> samplesData;

    void StartRecording();
    void SaveRecording();

    static bool IsVoiceDetected(const std::string& deviceName, const SoundClipPtr& audioClip);
    static bool GetRawData(std::vector<float>& output, const SoundClipPtr& source);
    static bool IsVoiceDetected(std::span<const float> samples);
    static int GetPosition(const std::string& deviceName);

    // The first bytes of a file, in a buffer of the microphone clip's sample
    // count plus HEADER_SIZE; zeros where the file has none. File errors throw.
    static std::vector<std::uint8_t> ConvertWAVtoByteArray(const std::string& filePath);

    ~Recorder() override;
    void Start() override;
    void Update() override;
    unsigned PointerInterests() const override { return kPointerDown | kPointerUp | kPointerClick; }
    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;
    void OnPointerClick(const PointerEvent&) override;

private:
    friend class RecorderTestAccess;

    static bool IsVoiceDetectedProcess(std::span<const float> samples);
    // The recording for the mode, from the kept values (empty when the capture gave no clip).
    SoundClipPtr MakeRecording(const SoundClipPtr& microphoneClip);

    static void WriteWAVFile(const SoundClipPtr& clip, const std::string& filePath);
    SoundClipPtr TrimSilent(const SoundClipPtr& audioClip);
    std::int16_t ComplementToSigned(const std::vector<std::uint8_t>& bytArr, int intPos);
    Routine ScaleOverTime(SceneObject* button, float scaleFactor);

    float recordingTime = 0;
    SoundOutput* _ownOutput = nullptr;
    static std::vector<float> _SamplesArrayBuffer;
};

}  // namespace zembrio
