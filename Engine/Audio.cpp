/*
 * Keeps a table of playback voices and moves them on in one of two ways: Advance only counts time,
 * while Mix also adds their samples into an output buffer. A SoundOutput owns at most one voice,
 * made on first need by Voice() and given back by the destructor, and it passes its calls on by
 * voice number. The voice table is shared between threads, so each public Mixer method takes the
 * lock before it touches a voice. Positions are counted in frames of the clip, not of the output,
 * which lets clips of different rates play side by side.
 */
#include "Engine/Audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Engine/Registry.h"
#include "Engine/Runtime.h"

namespace zembrio {

// -------------------------------------------------------------------- Mixer

int Mixer::CreateVoice() {
    std::lock_guard lock(_mutex);
    // A freed slot is taken from the list rather than searched for, so a
    // screen of thousands of outputs is made in linear time.
    if (!_freeVoices.empty()) {
        const int voice = _freeVoices.back();
        _freeVoices.pop_back();
        _voices[voice].used = true;
        return voice;
    }
    _voices.emplace_back();
    _voices.back().used = true;
    return static_cast<int>(_voices.size() - 1);
}

// The reset clears `used`, so a second call with the same number finds no voice and the slot
// cannot enter the free list twice.
void Mixer::DestroyVoice(int voice) {
    std::lock_guard lock(_mutex);
    if (Voice* v = Get(voice)) {
        *v = Voice{};
        _freeVoices.push_back(voice);
    }
}

// Call only with the lock held, and drop the pointer before letting go of it: CreateVoice can grow
// the vector and move every voice. Numbers out of range and freed slots give nullptr, which the
// callers treat as nothing to do.
Mixer::Voice* Mixer::Get(int voice) {
    if (voice < 0 || voice >= static_cast<int>(_voices.size()) || !_voices[voice].used) return nullptr;
    return &_voices[voice];
}

void Mixer::SetClip(int voice, SoundClipPtr clip) {
    std::lock_guard lock(_mutex);
    if (Voice* v = Get(voice)) {
        v->clip = std::move(clip);
        v->playing = v->paused = false;
        v->position = 0;
    }
}

void Mixer::Play(int voice) {
    std::lock_guard lock(_mutex);
    if (Voice* v = Get(voice)) {
        v->position = 0;
        v->paused = false;
        // A missing or empty clip leaves the voice stopped, so the mixing code is not started on a
        // clip without samples.
        v->playing = v->clip && v->clip->Samples() > 0;
    }
}

void Mixer::PlayOneShot(int voice, SoundClipPtr clip) {
    std::lock_guard lock(_mutex);
    if (Voice* v = Get(voice); v && clip && clip->Samples() > 0) v->oneShots.push_back({std::move(clip), 0});
}

void Mixer::Stop(int voice) {
    std::lock_guard lock(_mutex);
    if (Voice* v = Get(voice)) {
        v->playing = v->paused = false;
        v->position = 0;
        v->oneShots.clear();
    }
}

void Mixer::Pause(int voice) {
    std::lock_guard lock(_mutex);
    // The position is kept, and `paused` is set only for a voice that was playing. Resume
    // therefore does nothing after Stop or on a voice that never started.
    if (Voice* v = Get(voice); v && v->playing) {
        v->playing = false;
        v->paused = true;
    }
}

void Mixer::Resume(int voice) {
    std::lock_guard lock(_mutex);
    if (Voice* v = Get(voice); v && v->paused) {
        v->paused = false;
        v->playing = true;
    }
}

void Mixer::SetLoop(int voice, bool loop) {
    std::lock_guard lock(_mutex);
    if (Voice* v = Get(voice)) v->loop = loop;
}

bool Mixer::IsPlaying(int voice) {
    std::lock_guard lock(_mutex);
    Voice* v = Get(voice);
    return v && (v->playing || !v->oneShots.empty());
}

bool Mixer::AnyPlaying() {
    std::lock_guard lock(_mutex);
    for (const Voice& v : _voices)
        if (v.used && (v.playing || !v.oneShots.empty())) return true;
    return false;
}

float Mixer::Time(int voice) {
    std::lock_guard lock(_mutex);
    Voice* v = Get(voice);
    if (!v || !v->clip || v->clip->Frequency() <= 0) return 0;
    // The position is in clip frames, so frame 22050 of a 44100 Hz clip is 0.5 seconds.
    return static_cast<float>(v->position / v->clip->Frequency());
}

// Moves `position` on by `frames` clip frames; false once a clip that does
// not loop has ended (the position is then back at 0).
bool Mixer::Step(SoundClipPtr& clip, double& position, double frames, bool loop) {
    const double length = clip->Samples();
    position += frames;
    if (position < length) return true;
    if (loop && length > 0) {
        // The overshoot carries into the next round, so a loop keeps time over uneven steps: at 90
        // of 100 frames, a step of 30 gives 120 and then 20. The length check above keeps fmod
        // from dividing by zero.
        position = std::fmod(position, length);
        return true;
    }
    position = 0;
    return false;
}

void Mixer::Advance(double seconds) {
    std::lock_guard lock(_mutex);
    for (Voice& v : _voices) {
        if (!v.used) continue;
        if (v.playing && v.clip) {
            if (!Step(v.clip, v.position, seconds * v.clip->Frequency(), v.loop)) v.playing = false;
        }
        // erase returns the next element, so the iterator moves on only when the layer stays.
        for (auto it = v.oneShots.begin(); it != v.oneShots.end();) {
            if (!Step(it->clip, it->position, seconds * it->clip->Frequency(), false)) it = v.oneShots.erase(it);
            else ++it;
        }
    }
}

namespace {
// Adds `clip` from `position` into `out` at `rate`, moving `position` on;
// false once a clip that does not loop has ended.
bool AddInto(const SoundClip& clip, double& position, bool loop, float* out, int frames, int channels, int rate) {
    // Clip frames per output frame. A 24000 Hz clip mixed at 48000 Hz has a step of 0.5, so each
    // of its frames is used twice; the nearest earlier frame is taken, without interpolation.
    const double step = static_cast<double>(clip.Frequency()) / rate;
    const int clipChannels = clip.Channels();
    const int length = clip.Samples();
    const float* data = clip.Data();
    for (int f = 0; f < frames; ++f) {
        // The end is tested before a frame is read, so the index stays inside the clip. A clip
        // that runs out exactly with the buffer is reported as ended on the next call.
        if (position >= length) {
            if (loop && length > 0) {
                position = std::fmod(position, static_cast<double>(length));
            } else {
                position = 0;
                return false;
            }
        }
        const int frame = static_cast<int>(position);
        for (int c = 0; c < channels; ++c) {
            // When the output has more channels than the clip, the clip's last channel fills the
            // rest, so a mono clip is heard on both sides of a stereo output.
            out[f * channels + c] += data[static_cast<std::size_t>(frame) * clipChannels + std::min(c, clipChannels - 1)];
        }
        position += step;
    }
    return true;
}
}  // namespace

void Mixer::Mix(float* out, int frames, int channels, int rate) {
    std::memset(out, 0, sizeof(float) * static_cast<std::size_t>(frames) * channels);
    std::lock_guard lock(_mutex);
    for (Voice& v : _voices) {
        if (!v.used) continue;
        if (v.playing && v.clip && v.clip->Samples() > 0) {
            if (!AddInto(*v.clip, v.position, v.loop, out, frames, channels, rate)) v.playing = false;
        }
        for (auto it = v.oneShots.begin(); it != v.oneShots.end();) {
            if (!AddInto(*it->clip, it->position, false, out, frames, channels, rate))
                it = v.oneShots.erase(it);
            else
                ++it;
        }
    }
    // Clamping waits until all voices are summed: 0.8 and 0.7 make 1.5, which goes out as 1.0,
    // while a later negative sample could still have brought the sum back into range.
    for (int i = 0; i < frames * channels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

// -------------------------------------------------------------- SoundOutput

SoundOutput::~SoundOutput() {
    if (_mixer && _voice >= 0) _mixer->DestroyVoice(_voice);
}

// Creates the voice on the first call and hands it the clip and loop flag the fields hold by then.
// After that, writing the fields directly does not reach the mixer; SetClip and SetLoop do both.
int SoundOutput::Voice() {
    if (_voice < 0) {
        _mixer = &Audio();
        _voice = _mixer->CreateVoice();
        _mixer->SetClip(_voice, clip);
        _mixer->SetLoop(_voice, loop);
    }
    return _voice;
}

void SoundOutput::Awake() { Voice(); }

void SoundOutput::SetClip(SoundClipPtr c) {
    clip = std::move(c);
    const int v = Voice();  // sets _mixer on first use
    _mixer->SetClip(v, clip);
}

void SoundOutput::Play() {
    // Voice() needs its own statement, because _mixer is null until it has run and would otherwise
    // be read before the argument is evaluated.
    const int v = Voice();
    _mixer->Play(v);
}

void SoundOutput::PlayOneShot(SoundClipPtr c) {
    const int v = Voice();
    _mixer->PlayOneShot(v, std::move(c));
}

void SoundOutput::Stop() {
    // Does not go through Voice(), so switching off an object that never had a voice does not
    // create one.
    if (_voice >= 0) _mixer->Stop(_voice);
}

void SoundOutput::Pause() {
    const int v = Voice();
    _mixer->Pause(v);
}

void SoundOutput::UnPause() {
    const int v = Voice();
    _mixer->Resume(v);
}

bool SoundOutput::IsPlaying() {
    const int v = Voice();
    return _mixer->IsPlaying(v);
}

float SoundOutput::Time() {
    const int v = Voice();
    return _mixer->Time(v);
}

void SoundOutput::SetLoop(bool l) {
    loop = l;
    const int v = Voice();
    _mixer->SetLoop(v, l);
}

ZEMBRIO_COMPONENT(SoundOutput) {
    type.Field("clip", &SoundOutput::clip);
    type.Field("loop", &SoundOutput::loop);
}

}  // namespace zembrio
