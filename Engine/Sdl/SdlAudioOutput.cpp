/*
 * Plays a Mixer through SDL's default output device. Open keeps a pointer to the mixer and gives
 * SDL `this` as the callback's userdata, so both objects must outlive the open device; Callback
 * turns SDL's byte count into frames and has the mixer fill the buffer in place.
 */
#include "Engine/Sdl/SdlAudioOutput.h"

#include "Engine/Audio.h"

namespace zembrio {

void SDLCALL SdlAudioOutput::Callback(void* userdata, Uint8* stream, int length) {
    auto* self = static_cast<SdlAudioOutput*>(userdata);
    const int channels = self->_obtained.channels > 0 ? self->_obtained.channels : 1;
    // 1024 stereo frames arrive as 8192 bytes: 8192 / (4 * 2) = 1024.
    const int frames = length / static_cast<int>(sizeof(float) * static_cast<unsigned>(channels));
    self->_mixer->Mix(reinterpret_cast<float*>(stream), frames, channels, self->_obtained.freq);
}

bool SdlAudioOutput::Open(Mixer& mixer, std::string& error) {
    Close();
    _mixer = &mixer;
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioOutput::Callback;
    want.userdata = this;
    // Any rate, channel count or buffer size the device prefers; SDL keeps
    // the float format for the callback and converts for the device.
    const int changes = SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE;
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &_obtained, changes);
    if (_device == 0) {
        error = std::string("SDL_OpenAudioDevice failed: ") + SDL_GetError();
        return false;
    }
    // SDL opens a device paused; without this the callback would not run.
    SDL_PauseAudioDevice(_device, 0);
    return true;
}

void SdlAudioOutput::Close() {
    if (_device != 0) SDL_CloseAudioDevice(_device);
    _device = 0;
}

}  // namespace zembrio
