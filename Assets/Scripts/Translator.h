#pragma once
// The recording screen of both modes. It mirrors the recording with a flag
// of its own: the microphone button's picture, a running timer, a strip that
// slides left, and toggles that are locked while recording. It stops the
// recording itself once its timer passes six seconds.

#include <vector>

#include "Assets/Scripts/Screen.h"
#include "Engine/Sprite.h"

namespace zembrio {

class Image;
class Recorder;
class TextLabel;
class Toggle;

class Translator : public Screen {
public:
    static constexpr float kRecordingCap = 6.0f;  // seconds

    // Scene settings.
    zembrio::Recorder* Recorder = nullptr;  // on the microphone button
    Image* MicrophoneButton = nullptr;
    std::vector<Sprite> MicrophoneButtons;  // [0] idle, [1] recording
    TextLabel* Timer = nullptr;
    SceneObject* VectorImage = nullptr;  // the moving strip
    std::vector<Toggle*> Toggles;

    void Show() override;
    // Bound to the microphone button's click; flips the recording state.
    void OnClickMicrophoneButton();
    void Update() override;

private:
    void UpdateView();

    float _timer = 0;
    bool _recording = false;
};

}  // namespace zembrio
