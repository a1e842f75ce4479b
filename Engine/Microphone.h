#pragma once
// Microphone capture. A capture fills its clip once from the start and stops
// by itself when the clip is full. The write position counts frames written
// so far; it is 0 while the device does not record. A backend that fills the
// clip from another thread publishes the position with release ordering
// after the samples, and reads it with acquire ordering, so the frame thread
// never reads a value before it is written.

#include <string>
#include <vector>

#include "Engine/SoundClip.h"

namespace zembrio {

class Microphone {
public:
    virtual ~Microphone() = default;
    virtual std::vector<std::string> Devices() = 0;
    // A clip of `seconds` x `frequency` frames, one channel, that the capture
    // fills; nullptr when the device cannot record.
    virtual SoundClipPtr Start(const std::string& device, bool loop, int seconds, int frequency) = 0;
    virtual void End(const std::string& device) = 0;
    virtual bool IsRecording(const std::string& device) = 0;
    // "" names the default device (the first listed).
    virtual int GetPosition(const std::string& device) = 0;
    virtual void RequestPermission() = 0;
    virtual bool HasPermission() = 0;
};

}  // namespace zembrio
