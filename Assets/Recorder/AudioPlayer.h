#pragma once
// Plays, pauses and resumes one recording on a sound output and moves a
// slider with the playing position. The recorder's player serves both
// result screens; every history row has a player of its own.

#include "Engine/Scene.h"
#include "Engine/SoundClip.h"

namespace zembrio {

class Slider;
class SoundOutput;

class AudioPlayer : public Component {
public:
    // Scene settings.
    Slider* audioSlider = nullptr;
    SoundOutput* audioSource = nullptr;  // the output on this player's own object

    // The recording; whoever sets it calls UpdateClip next.
    SoundClipPtr audioClip;

    // Makes audioClip the output's clip and spans the slider over its length.
    void UpdateClip();
    // Playing: pause. Paused: resume where it stopped. Else: play from the start.
    void PlayPauseAudio();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    bool isPaused = false;
    SoundOutput* _ownOutput = nullptr;  // the output on this object, whose time the slider shows
};

}  // namespace zembrio
