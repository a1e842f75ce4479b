#pragma once
// The result screen of the crying mode. With a voice: two reasons with a
// percentage pair (the first reason drawn at most once in five minutes),
// a bar that fills to the first percentage, a panel to put another reason
// first, and save. Without one: the failure title and a repeat control.

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "Assets/Scripts/Screen.h"
#include "Engine/Routine.h"
#include "Engine/SoundClip.h"

namespace zembrio {

class AudioPlayer;
class Image;
class SoundOutput;
class TextLabel;
class Toggle;

class CryTranslationResult : public Screen {
public:
    // Scene settings.
    SoundOutput* AudioSource = nullptr;  // plays the draw sound
    SoundClipPtr AudioClip;              // the draw sound
    zembrio::AudioPlayer* AudioPlayer = nullptr;  // the recorder's player
    std::vector<TextLabel*> AllFirstReasons;
    std::vector<TextLabel*> AllSecondReasons;
    SceneObject* ChangeReasonPanel = nullptr;
    std::vector<Toggle*> ReasonToggles;  // toggle i puts reason i first
    std::vector<SceneObject*> ButtonIcons;  // [0] not saved, [1] saved
    SceneObject* NormalTitleText = nullptr;
    SceneObject* FailedTitleText = nullptr;
    SceneObject* CryResult = nullptr;
    SceneObject* SaveButton = nullptr;
    SceneObject* ChangeReasonButton = nullptr;
    SceneObject* RepeatButton = nullptr;
    Image* Slider = nullptr;  // the filling bar

    void Show() override;
    void Update() override;

    void UpdateSaveButtonView(int index);
    void UpdateReasons(bool needRandom);
    void TryUpdateReasons();

    void OnCLickRepeat();
    void OnClickCgangeReason();
    void OnClickSaveReason();
    void OnClickSaveTranslation();

private:
    void UpdateView();
    Routine SaveAudioClip();

    bool _sliding = false;
    float _fillerValue = 0;
    float _speed = 0.75f;
    int _firstIndex = 0;
    std::pair<std::string, std::string> _percents;  // empty until the first draw
    std::string _firstReason;
    // Local date and time; the earliest one, so the first draw of a run is always due.
    std::chrono::system_clock::time_point lastUpdateReasonTime = std::chrono::system_clock::time_point::min();
};

}  // namespace zembrio
