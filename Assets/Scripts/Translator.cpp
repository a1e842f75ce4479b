/*
 * The microphone button only flips a flag and locks or frees the toggles; Update reads the flag
 * every frame and sets the picture, timer text and moving strip to match. At the time cap Update
 * saves through the recorder and calls the button's handler itself.
 */
#include "Assets/Scripts/Translator.h"

#include "Assets/Recorder/Recorder.h"
#include "Engine/Registry.h"
#include "Engine/Runtime.h"
#include "Engine/Widgets.h"

namespace zembrio {

void Translator::Show() {
    Screen::Show();
    UpdateView();
}

void Translator::UpdateView() {
    _timer = 0;
    RectLayout& strip = VectorImage->Layout();
    // Anchors and pivot at the left middle make the zero offset put the strip's left edge on its
    // parent's left edge.
    strip.anchorMin = {0, 0.5f};
    strip.anchorMax = {0, 0.5f};
    strip.pivot = {0, 0.5f};
    strip.anchoredPosition = {0, 0};
}

void Translator::OnClickMicrophoneButton() {
    _recording = !_recording;
    for (Toggle* toggle : Toggles) toggle->SetInteractable(!_recording);
}

void Translator::Update() {
    if (!_recording) {
        MicrophoneButton->SetSprite(MicrophoneButtons[0]);
        Timer->Object().SetActive(false);
        _timer = 0;
        Timer->SetText("0:00");
        return;
    }
    MicrophoneButton->SetSprite(MicrophoneButtons[1]);
    Timer->Object().SetActive(true);
    Vec3 position = VectorImage->WorldPosition();
    // Scaled by the frame time, so the strip moves left 2 world units per second at any frame
    // rate.
    position.x -= 2 * DeltaTime();
    VectorImage->SetWorldPosition(position);
    _timer += DeltaTime();
    Timer->SetText(FormatTimeSpan(_timer));
    if (_timer > kRecordingCap) {
        Recorder->SaveRecording();
        // The flag is set at this point, so the flip clears it and frees the toggles; the next
        // Update then resets the timer.
        OnClickMicrophoneButton();
    }
}

ZEMBRIO_COMPONENT(Translator) {
    type.Link("Recorder", &Translator::Recorder);
    type.Link("MicrophoneButton", &Translator::MicrophoneButton);
    type.Link("MicrophoneButtons", &Translator::MicrophoneButtons);
    type.Link("Timer", &Translator::Timer);
    type.Link("VectorImage", &Translator::VectorImage);
    type.Link("Toggles", &Translator::Toggles);
    type.Handler("OnClickMicrophoneButton", &Translator::OnClickMicrophoneButton);
}

}  // namespace zembrio
