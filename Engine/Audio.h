#pragma once
// Playback: the Mixer holds one voice per SoundOutput and mixes them. The
// headless backend advances voices with the simulated clock; the SDL
// backend pulls mixed samples from its audio thread. Every voice operation
// takes the mixer's lock, so the frame thread never races the callback.

#include <cstdint>
#include <mutex>
#include <vector>

#include "Engine/Scene.h"
#include "Engine/SoundClip.h"

namespace zembrio {

class Mixer {
public:
    int CreateVoice();
    void DestroyVoice(int voice);

    void SetClip(int voice, SoundClipPtr clip);  // stops the voice
    void Play(int voice);                        // the current clip from its start
    void PlayOneShot(int voice, SoundClipPtr clip);
    void Stop(int voice);
    void Pause(int voice);
    void Resume(int voice);
    void SetLoop(int voice, bool loop);
    bool IsPlaying(int voice);
    // Whether any voice plays (its clip or a clip played once over it).
    bool AnyPlaying();
    float Time(int voice);  // seconds into the current clip

    // Moves every playing voice on by `seconds` without producing sound.
    void Advance(double seconds);
    // Adds every playing voice into `out` (frames x channels floats, zeroed
    // here first) at `rate`, moving the voices on by as much.
    void Mix(float* out, int frames, int channels, int rate);

private:
    struct Layer {
        SoundClipPtr clip;
        double position = 0;  // frames of the clip
    };
    struct Voice {
        bool used = false;
        SoundClipPtr clip;
        double position = 0;
        bool playing = false;
        bool paused = false;
        bool loop = false;
        std::vector<Layer> oneShots;
    };
    Voice* Get(int voice);
    static bool Step(SoundClipPtr& clip, double& position, double frames, bool loop);

    std::mutex _mutex;
    std::vector<Voice> _voices;
    std::vector<int> _freeVoices;  // slots of destroyed voices, each reset
};

// A playback object on a scene object: a current clip that it plays, pauses,
// resumes and stops, optionally looping, plus clips played once over it. It
// stops when its object is switched off.
class SoundOutput : public Component {
public:
    SoundClipPtr clip;
    bool loop = false;

    ~SoundOutput() override;

    SoundClipPtr Clip() const { return clip; }
    void SetClip(SoundClipPtr c);
    void Play();
    void PlayOneShot(SoundClipPtr c);
    void Stop();
    void Pause();
    void UnPause();
    bool IsPlaying();
    float Time();
    bool Loop() const { return loop; }
    void SetLoop(bool l);

    void Awake() override;
    void OnDisable() override { Stop(); }

private:
    int Voice();
    Mixer* _mixer = nullptr;
    int _voice = -1;
};

}  // namespace zembrio
