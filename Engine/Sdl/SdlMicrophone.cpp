/*
 * Records from SDL capture devices into sound clips, with at most one capture per device name.
 * Start opens the device and files a Capture in `_captures`; from then on the audio thread copies
 * samples into the clip, and the query methods learn its progress from two atomics. The callback
 * holds a raw pointer to its Capture, so each path that ends one closes the device before freeing
 * it. The map has no lock and must stay with one thread.
 */
#include "Engine/Sdl/SdlMicrophone.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace zembrio {

SdlMicrophone::~SdlMicrophone() { EndAll(); }

std::vector<std::string> SdlMicrophone::Devices() {
    std::vector<std::string> names;
    // With the audio subsystem down the list is empty, so Resolve("") gives "" and HasPermission
    // is false.
    if (!SDL_WasInit(SDL_INIT_AUDIO)) return names;
    const int count = SDL_GetNumAudioDevices(1);
    for (int i = 0; i < count; ++i)
        if (const char* name = SDL_GetAudioDeviceName(i, 1)) names.emplace_back(name);
    return names;
}

std::string SdlMicrophone::Resolve(const std::string& device) {
    if (!device.empty()) return device;
    const auto names = Devices();
    return names.empty() ? std::string() : names.front();
}

SdlMicrophone::Capture* SdlMicrophone::Find(const std::string& device) {
    // An empty `device` means whichever one is listed first at the time of the call.
    auto it = _captures.find(Resolve(device));
    return it == _captures.end() ? nullptr : it->second.get();
}

void SDLCALL SdlMicrophone::Callback(void* userdata, Uint8* stream, int length) {
    auto* c = static_cast<Capture*>(userdata);
    // Blocks can still arrive after the clip has filled, until Poll closes the device; they are
    // dropped.
    if (c->full.load(std::memory_order_relaxed)) return;
    const float* in = reinterpret_cast<const float*>(stream);
    int frames = length / static_cast<int>(sizeof(float));
    // Only this thread writes `written`; the frame thread only reads it.
    int at = c->written.load(std::memory_order_relaxed);
    bool full = false;
    while (frames > 0) {
        // Copies no further than the clip's end. With length 48000, `at` 47500 and 1024 frames,
        // the first pass copies 500; a looping capture goes on at 0 with the other 524, a single
        // one drops them and becomes full.
        const int n = std::min(frames, c->length - at);
        std::memcpy(c->data + at, in, static_cast<std::size_t>(n) * sizeof(float));
        at += n;
        in += n;
        frames -= n;
        if (at < c->length) continue;
        if (!c->loop) {
            full = true;
            break;
        }
        at = 0;
    }
    c->written.store(at, std::memory_order_release);
    if (full) c->full.store(true, std::memory_order_release);
}

SoundClipPtr SdlMicrophone::Start(const std::string& device, bool loop, int seconds, int frequency) {
    if (seconds <= 0 || frequency <= 0 || !SDL_WasInit(SDL_INIT_AUDIO)) return nullptr;
    const std::string name = Resolve(device);
    if (name.empty()) return nullptr;
    const auto listed = Devices();
    if (std::find(listed.begin(), listed.end(), name) == listed.end()) return nullptr;
    // A new Start on a device ends the capture it already had.
    End(name);

    auto capture = std::make_unique<Capture>();
    capture->name = name;
    capture->clip = SoundClip::Create("Microphone", seconds * frequency, 1, frequency);
    capture->data = capture->clip->MutableData();
    capture->length = capture->clip->Samples();
    capture->loop = loop;

    SDL_AudioSpec want{};
    want.freq = frequency;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &SdlMicrophone::Callback;
    // The Capture stays at this heap address when its unique_ptr moves into the map below, so the
    // callback's pointer holds.
    want.userdata = capture.get();
    SDL_AudioSpec have{};
    // The final 0 allows no changes, so one frame is one float, as Callback assumes.
    capture->device = SDL_OpenAudioDevice(name.c_str(), 1, &want, &have, 0);
    if (capture->device == 0) {
        std::fprintf(stderr, "microphone: SDL_OpenAudioDevice(\"%s\") failed: %s\n", name.c_str(), SDL_GetError());
        return nullptr;
    }
    SoundClipPtr clip = capture->clip;
    SDL_PauseAudioDevice(capture->device, 0);
    _captures[name] = std::move(capture);
    return clip;
}

void SdlMicrophone::Close(Capture& capture) {
    if (capture.device != 0) SDL_CloseAudioDevice(capture.device);  // waits for the callback to finish
    // Zeroed so that a second Close on the same capture does nothing.
    capture.device = 0;
}

void SdlMicrophone::End(const std::string& device) {
    auto it = _captures.find(Resolve(device));
    if (it == _captures.end()) return;
    Close(*it->second);
    _captures.erase(it);
}

void SdlMicrophone::EndAll() {
    for (auto& [name, capture] : _captures) Close(*capture);
    _captures.clear();
}

bool SdlMicrophone::IsRecording(const std::string& device) {
    Capture* c = Find(device);
    return c && !c->full.load(std::memory_order_acquire);
}

int SdlMicrophone::GetPosition(const std::string& device) {
    Capture* c = Find(device);
    // A full capture answers 0 like a missing one, even before Poll has removed it.
    if (!c || c->full.load(std::memory_order_acquire)) return 0;
    return c->written.load(std::memory_order_acquire);
}

bool SdlMicrophone::AnyRecording() const {
    for (const auto& [name, capture] : _captures)
        if (!capture->full.load(std::memory_order_acquire)) return true;
    return false;
}

SDL_AudioDeviceID SdlMicrophone::DeviceId(const std::string& device) {
    Capture* c = Find(device);
    return c ? c->device : 0;
}

void SdlMicrophone::Poll() {
    for (auto it = _captures.begin(); it != _captures.end();) {
        if (it->second->full.load(std::memory_order_acquire)) {
            Close(*it->second);
            // erase returns the next entry, so this branch must not step as well.
            it = _captures.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlMicrophone::DeviceRemoved(SDL_AudioDeviceID device) {
    for (auto it = _captures.begin(); it != _captures.end(); ++it) {
        if (it->second->device != device) continue;
        std::fprintf(stderr, "microphone \"%s\" was removed; its capture ended\n", it->first.c_str());
        Close(*it->second);
        _captures.erase(it);
        // The erase has invalidated `it`, so the loop cannot go on.
        return;
    }
}

}  // namespace zembrio
