#include "Assets/Scripts/SoundHistoryItem.h"

#include "Assets/Recorder/AudioPlayer.h"
#include "Assets/Scripts/AudioClipHelper.h"
#include "Engine/Registry.h"
#include "Engine/Widgets.h"

namespace zembrio {

void SoundHistoryItem::SetData(const std::string& label, const Sprite& petImage,
                               const Sprite& rectangleImage, const std::string& fileString,
                               SoundClipPtr audioClip) {
    _labelText = label;
    PetImage->SetSprite(petImage);
    RectangleImage->SetSprite(rectangleImage);
    FileString = fileString;
    if (audioClip) SetAudioClip(std::move(audioClip));
}

void SoundHistoryItem::UpdateView() {
    PlayButton->SetSprite(PlayButtonSprites[0]);
    Label->SetText(_labelText);
}

void SoundHistoryItem::SetAudioClip(SoundClipPtr audioClip) {
    AudioPlayer->audioClip = std::move(audioClip);
    AudioPlayer->UpdateClip();
    _loaded = true;
}

void SoundHistoryItem::OnCLickPlayButton() {
    if (_loading) return;
    StartRoutine(LoadAndPlayClip());
}

Routine SoundHistoryItem::LoadAndPlayClip() {
    if (!_loaded) {
        _loading = true;
        PlayButton->SetSprite(PlayButtonSprites[1]);
        // The loading picture gets a frame of its own before the load holds
        // the frame thread.
        co_await WaitSeconds{0.001f};
        _loading = false;
        SoundClipPtr clip = AudioClipHelper::LoadClip(FileString);
        // Loaded or not, the row no longer loads; a failed load is tried
        // again at the next press.
        PlayButton->SetSprite(PlayButtonSprites[0]);
        if (!clip) co_return;
        SetAudioClip(std::move(clip));
    }
    AudioPlayer->PlayPauseAudio();
}

// Hiding the row stops a waiting load for good; the next press starts anew.
void SoundHistoryItem::OnDisable() { _loading = false; }

ZEMBRIO_COMPONENT(SoundHistoryItem) {
    type.Link("Label", &SoundHistoryItem::Label);
    type.Link("PetImage", &SoundHistoryItem::PetImage);
    type.Link("RectangleImage", &SoundHistoryItem::RectangleImage);
    type.Link("PlayButton", &SoundHistoryItem::PlayButton);
    type.Link("PlayButtonSprites", &SoundHistoryItem::PlayButtonSprites);
    type.Link("AudioPlayer", &SoundHistoryItem::AudioPlayer);
    type.Handler("OnCLickPlayButton", &SoundHistoryItem::OnCLickPlayButton);
}

}  // namespace zembrio
