#pragma once
// The emoji sound board. A press on an item plays its sound on the app-wide
// output and shows the item playing; a second press on it stops it; a press
// on another item switches to that one. Without the timer a sound plays
// once and its item returns to normal after the sound's length. With the
// timer set (timer button, then a ticked option) the sound loops until the
// chosen time has run down; that time runs down only while an emoji sounds.
//
// Hiding the board (every screen change hides it) stops the app-wide
// output; the timer, its time and the last emoji started stay as they were.

#include <vector>

#include "Assets/EmojiItemView.h"
#include "Assets/Scripts/Screen.h"
#include "Assets/Scripts/TimerItemView.h"

namespace zembrio {

class TextLabel;
class Button;

class Emoji : public Screen {
public:
    std::vector<EmojiItemView*> AllEmojiItemViews;
    TextLabel* TimerButtonText = nullptr;        // the caption while no time is shown
    TextLabel* TimerButtonDigitsText = nullptr;  // the time left, "m:ss", while the timer is set
    SceneObject* TimerPanel = nullptr;
    std::vector<TimerItemView*> TimerItemViews;
    Button* SaveTimerValueButton = nullptr;

    void Show() override;
    void Hide() override;

    void OnClickEmojiItemView(EmojiItemView* emoji);
    void RemovePlayingEmoji();
    void SetNormalStateForAll();

    void OnClickTimerButton();
    void ShowTimerPanel();
    void HideTimerPanel();
    void OnClickSaveTimerButton();
    void SetTimerValue(float value);

    EmojiItemView* GetRandomEmoji();
    void SetplayingEmoji(EmojiItemView* emoji) { _currentEmoji = emoji; }

    void Update() override;

private:
    void ResetTimerValue();
    void StopOutput();
    void SetLoop(bool loop);

    bool _timerIsOn = false;
    float _timerValue = 0;  // seconds left on the timer
    EmojiItemView* _currentEmoji = nullptr;  // the emoji started last
    float _animationTime = 0;  // seconds left of a single play
};

}  // namespace zembrio
