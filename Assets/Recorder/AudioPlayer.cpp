/*
 * Toggles one sound output between playing and paused and copies its time to a slider every frame.
 * UpdateClip sets the slider's range from the clip, and Update uses the two ends of that range to
 * decide when a stopped output forgets its pause.
 */
#include "Assets/Recorder/AudioPlayer.h"

#include "Engine/Audio.h"
#include "Engine/Registry.h"
#include "Engine/Widgets.h"

namespace zembrio {

void AudioPlayer::UpdateClip() {
    audioSource->SetClip(audioClip);
    audioSlider->SetDirection(SliderDirection::LeftToRight);
    audioSlider->SetMinValue(0);
    const SoundClipPtr current = audioSource->Clip();
    // Without a clip the range collapses to 0..0.
    audioSlider->SetMaxValue(current ? current->Length() : 0.0f);
}

void AudioPlayer::PlayPauseAudio() {
    if (audioSource->IsPlaying()) {
        audioSource->Pause();
        isPaused = true;
    } else if (isPaused) {
        // isPaused stays true after resuming; IsPlaying is tested first, so the next press still
        // pauses.
        audioSource->UnPause();
    } else {
        audioSource->Play();
    }
}

void AudioPlayer::Awake() { _ownOutput = GetComponent<SoundOutput>(); }

void AudioPlayer::Start() { isPaused = false; }

void AudioPlayer::Update() {
    if (_ownOutput) audioSlider->SetValue(_ownOutput->Time());
    const float value = audioSlider->Value();
    // At either end and not playing: the next press starts from the beginning.
    if ((value == audioSlider->MaxValue() || value == audioSlider->MinValue()) && !audioSource->IsPlaying())
        isPaused = false;
}

ZEMBRIO_COMPONENT(AudioPlayer) {
    type.Link("audioSlider", &AudioPlayer::audioSlider);
    type.Link("audioSource", &AudioPlayer::audioSource);
    type.Handler("UpdateClip", &AudioPlayer::UpdateClip);
    type.Handler("PlayPauseAudio", &AudioPlayer::PlayPauseAudio);
}

}  // namespace zembrio
