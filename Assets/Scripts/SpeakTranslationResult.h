#pragma once
// The result screen of the speech mode: a pet picture and, when a voice was
// heard, one phrase drawn at random with a save control; otherwise the
// failure title and no translation.

#include <string>
#include <vector>

#include "Assets/Scripts/Screen.h"
#include "Engine/Routine.h"
#include "Engine/Sprite.h"

namespace zembrio {

class AudioPlayer;
class Image;

// The outcome of the voice test of the last recording.
enum class ResultType : int { Normal = 0, Failed = 1 };

class SpeakTranslationResult : public Screen {
public:
    // Scene settings.
    Image* PetImage = nullptr;
    Sprite SpeakSprite;
    Sprite CrySprite;
    zembrio::AudioPlayer* AudioPlayer = nullptr;  // the recorder's player
    std::vector<SceneObject*> ButtonIcons;        // [0] not saved, [1] saved
    SceneObject* TranslateText = nullptr;
    SceneObject* NormalTitleText = nullptr;
    SceneObject* FailedTitleText = nullptr;
    SceneObject* SaveButton = nullptr;
    std::vector<SceneObject*> AllTranslationResults;  // phrase objects, each with a text input field

    void Show() override;
    void Hide() override;
    // Draws a phrase, shows it and resets the save icons.
    void ShowTranslationResult();
    void OnCLickRepeat();
    void OnClickSaveTranslation();

    // The phrase as it goes into a saved clip name: the text of the phrase
    // object's first shown text input field, each "|" (the saved clip list's
    // separator) replaced by a space; "" when it has none.
    static std::string PhraseText(const SceneObject* phrase);

private:
    void UpdateView();
    Routine SaveAudioClip();

    SceneObject* CurrentResult = nullptr;
};

}  // namespace zembrio
