#pragma once
// One row of the history: the label and pictures of one saved recording and
// its own player. A row listed from the store loads its recording at its
// first press; a row made right after a save holds the saved clip at once.

#include <string>
#include <vector>

#include "Engine/Routine.h"
#include "Engine/Scene.h"
#include "Engine/SoundClip.h"
#include "Engine/Sprite.h"

namespace zembrio {

class AudioPlayer;
class Image;
class TextLabel;

class SoundHistoryItem : public Component {
public:
    // Scene settings of the row template.
    TextLabel* Label = nullptr;
    Image* PetImage = nullptr;
    Image* RectangleImage = nullptr;
    Image* PlayButton = nullptr;
    std::vector<Sprite> PlayButtonSprites;  // [0] play, [1] loading
    zembrio::AudioPlayer* AudioPlayer = nullptr;

    // The saved clip name, as listed: the key of the stored recording.
    std::string FileString;

    void SetData(const std::string& label, const Sprite& petImage, const Sprite& rectangleImage,
                 const std::string& fileString, SoundClipPtr audioClip);
    // The play picture and the label text.
    void UpdateView();
    void OnCLickPlayButton();

    void OnDisable() override;

private:
    void SetAudioClip(SoundClipPtr audioClip);
    Routine LoadAndPlayClip();

    std::string _labelText;
    bool _loaded = false;
    // A load waits for the next frame; a press in between must not start a
    // second one, which would load again and pause the playback just begun.
    bool _loading = false;
};

}  // namespace zembrio
