/*
 * Plays one emoji sound at a time on GameManager's shared output and decides when it ends. A press
 * starts or stops an item in OnClickEmojiItemView; after that Update ends the play, either when
 * the timer has run down or, without a timer, when the clip's length has passed. While the timer
 * is set it takes the place of the clip length, and the output loops.
 */
#include "Assets/Scripts/Emoji.h"

#include "Assets/Scripts/GameManager.h"
#include "Engine/Audio.h"
#include "Engine/Registry.h"
#include "Engine/Runtime.h"
#include "Engine/Widgets.h"

namespace zembrio {

void Emoji::Show() {
    Screen::Show();
    for (EmojiItemView* item : AllEmojiItemViews) item->UpdateView();
}

void Emoji::Hide() {
    // Switching the board off returns every item to normal on its own.
    Screen::Hide();
    StopOutput();
}

void Emoji::StopOutput() { GameManager::Instance->AudioSource->Stop(); }

void Emoji::SetLoop(bool loop) { GameManager::Instance->AudioSource->SetLoop(loop); }

void Emoji::OnClickEmojiItemView(EmojiItemView* emoji) {
    SetNormalStateForAll();
    StopOutput();
    // Compared before RemovePlayingEmoji clears _currentEmoji; afterwards a second press would
    // look like a first one and start the sound again.
    const bool same = emoji == _currentEmoji;
    RemovePlayingEmoji();
    if (same) return;

    _currentEmoji = emoji;
    emoji->SetPlayingState();
    // An item without a sound plays nothing; the next frame ends its play.
    _animationTime = emoji->AudioClip ? emoji->AudioClip->Length() : 0.0f;
    if (emoji->AudioClip) GameManager::Instance->PlaySound(emoji->AudioClip);
}

void Emoji::RemovePlayingEmoji() {
    SetNormalStateForAll();
    StopOutput();
    _currentEmoji = nullptr;
}

void Emoji::SetNormalStateForAll() {
    for (EmojiItemView* item : AllEmojiItemViews) item->SetNormalState();
}

void Emoji::Update() {
    if (GameManager::Instance->EmojiIsPlaying) {
        if (!_currentEmoji || !_currentEmoji->AudioClip) {
            // Nothing sounds, so there is nothing to loop or count down.
            if (_currentEmoji) _currentEmoji->SetNormalState();
            else SetNormalStateForAll();
            StopOutput();
        } else if (_timerIsOn) {
            // v keeps the value from before this frame's step, so a timer that runs out is noticed
            // one frame later: 0.01 less a 0.02 s frame leaves -0.01, and the next frame brings
            // the caption back and stops the sound.
            const float v = _timerValue;
            TimerButtonText->Object().SetActive(v < 0);
            TimerButtonDigitsText->Object().SetActive(v >= 0);
            SetLoop(v >= 0);
            if (v >= 0) {
                _timerValue = v - DeltaTime();
                TimerButtonDigitsText->SetText(FormatTimeSpan(_timerValue));
            } else {
                _timerIsOn = false;
                StopOutput();
                _currentEmoji->SetNormalState();
            }
        } else {
            // The end of a single play is counted down in frame time, not asked of the output.
            _animationTime -= DeltaTime();
            if (_animationTime <= 0) {
                _currentEmoji->SetNormalState();
                StopOutput();
            }
        }
    }

    // Done outside the playing check, so that the panel's save button follows the options even
    // when no emoji sounds.
    bool anyTicked = false;
    for (TimerItemView* option : TimerItemViews)
        if (option->Toggle->IsOn()) anyTicked = true;
    SaveTimerValueButton->interactable = anyTicked;
}

void Emoji::OnClickTimerButton() {
    if (!_timerIsOn) {
        ShowTimerPanel();
        return;
    }
    // Update leaves the caption, the digits and the loop alone once _timerIsOn is false, so this
    // branch has to put them back itself.
    ResetTimerValue();
    RemovePlayingEmoji();
    TimerButtonText->Object().SetActive(true);
    TimerButtonDigitsText->Object().SetActive(false);
    SetLoop(false);
}

// The reset cancels a set timer and unticks the options, so Update keeps the save button disabled
// until one is chosen.
void Emoji::ShowTimerPanel() {
    ResetTimerValue();
    TimerPanel->SetActive(true);
}

void Emoji::HideTimerPanel() { TimerPanel->SetActive(false); }

// Only closes the panel; the timer is started by SetTimerValue, not by this button.
void Emoji::OnClickSaveTimerButton() { HideTimerPanel(); }

void Emoji::SetTimerValue(float value) {
    _timerIsOn = true;
    _timerValue = value;
    TimerButtonText->Object().SetActive(false);
    TimerButtonDigitsText->Object().SetActive(true);
    TimerButtonDigitsText->SetText(FormatTimeSpan(value));
}

void Emoji::ResetTimerValue() {
    _timerIsOn = false;
    _timerValue = 0;
    // Notifying: each option hears false and does nothing.
    for (TimerItemView* option : TimerItemViews) option->Toggle->SetIsOn(false);
}

// Gives nullptr when the board has no items, so callers must check.
EmojiItemView* Emoji::GetRandomEmoji() {
    if (AllEmojiItemViews.empty()) return nullptr;
    return AllEmojiItemViews[RandomRange(0, static_cast<int>(AllEmojiItemViews.size()))];
}

ZEMBRIO_COMPONENT(Emoji) {
    type.Link("AllEmojiItemViews", &Emoji::AllEmojiItemViews);
    type.Link("TimerButtonText", &Emoji::TimerButtonText);
    type.Link("TimerButtonDigitsText", &Emoji::TimerButtonDigitsText);
    type.Link("TimerPanel", &Emoji::TimerPanel);
    type.Link("TimerItemViews", &Emoji::TimerItemViews);
    type.Link("SaveTimerValueButton", &Emoji::SaveTimerValueButton);
    type.Handler("OnClickTimerButton", &Emoji::OnClickTimerButton);
    type.Handler("ShowTimerPanel", &Emoji::ShowTimerPanel);
    type.Handler("HideTimerPanel", &Emoji::HideTimerPanel);
    type.Handler("OnClickSaveTimerButton", &Emoji::OnClickSaveTimerButton);
}

}  // namespace zembrio
