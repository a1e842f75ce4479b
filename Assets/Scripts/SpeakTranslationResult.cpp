/*
 * Each showing reads the mode and the outcome of the voice test from the game manager and sets up
 * the screen from them. A failed outcome stops early; otherwise a phrase is drawn and kept in
 * CurrentResult. Saving comes later and depends on that: it builds the clip name from the mode and
 * the kept phrase, then passes the name and the player's clip to the game manager.
 */
#include "Assets/Scripts/SpeakTranslationResult.h"

#include <algorithm>

#include "Assets/Recorder/AudioPlayer.h"
#include "Assets/Scripts/AudioClipHelper.h"
#include "Assets/Scripts/GameManager.h"
#include "Engine/Registry.h"
#include "Engine/Runtime.h"
#include "Engine/Widgets.h"

namespace zembrio {

void SpeakTranslationResult::Show() {
    Screen::Show();
    UpdateView();
}

void SpeakTranslationResult::Hide() { Screen::Hide(); }

void SpeakTranslationResult::UpdateView() {
    // Done before the outcome is looked at, so a failed showing doesn't keep the phrase of an
    // earlier one on screen.
    for (SceneObject* phrase : AllTranslationResults) phrase->SetActive(false);
    GameManager& game = *GameManager::Instance;
    PetImage->SetSprite(game.GetTranslatorMode() == TranslatorMode::Speak ? SpeakSprite : CrySprite);
    if (game.GetRecognizeResultType() == ResultType::Failed) {
        TranslateText->SetActive(false);
        NormalTitleText->SetActive(false);
        FailedTitleText->SetActive(true);
        // CurrentResult may still point to an earlier phrase here; hiding the save control keeps
        // it from being saved with this recording.
        SaveButton->SetActive(false);
        return;
    }
    TranslateText->SetActive(true);
    NormalTitleText->SetActive(true);
    FailedTitleText->SetActive(false);
    SaveButton->SetActive(true);
    ShowTranslationResult();
}

void SpeakTranslationResult::ShowTranslationResult() {
    // The index must fall within 0 to size - 1, so at least one phrase has to be linked. Earlier
    // draws are not remembered, so a phrase can come up twice running.
    const int index = RandomRange(0, static_cast<int>(AllTranslationResults.size()));
    CurrentResult = AllTranslationResults[static_cast<std::size_t>(index)];
    CurrentResult->SetActive(true);
    ShowOnly(ButtonIcons, 0);
}

void SpeakTranslationResult::OnCLickRepeat() { GameManager::Instance->OnClickOpenTranslatorScreen(); }

void SpeakTranslationResult::OnClickSaveTranslation() { StartRoutine(SaveAudioClip()); }

std::string SpeakTranslationResult::PhraseText(const SceneObject* phrase) {
    // A null phrase and a phrase without a field both end in an empty text, so the caller needs no
    // check of its own.
    const TextInputField* field = phrase ? phrase->GetComponentInChildren<TextInputField>() : nullptr;
    if (!field) return "";
    std::string text = field->Text();
    // The history splits the saved list at this character: a name holding one would fall into two
    // entries, the first without the file ending and therefore skipped.
    std::replace(text.begin(), text.end(), '|', ' ');
    return text;
}

Routine SpeakTranslationResult::SaveAudioClip() {
    // The saved icon is switched on first, and the short wait lets it be drawn before the saving
    // work starts.
    ShowOnly(ButtonIcons, 1);
    co_await WaitSeconds{0.001f};
    GameManager& game = *GameManager::Instance;
    // One name serves both calls below, so that they refer to the same clip.
    const std::string name = AudioClipHelper::ClipName(ToString(game.GetTranslatorMode()), PhraseText(CurrentResult));
    game.SaveClipFilePath(name);
    game.SaveZembrio(AudioPlayer->audioClip, name);
}

ZEMBRIO_COMPONENT(SpeakTranslationResult) {
    type.Link("PetImage", &SpeakTranslationResult::PetImage);
    type.Link("SpeakSprite", &SpeakTranslationResult::SpeakSprite);
    type.Link("CrySprite", &SpeakTranslationResult::CrySprite);
    type.Link("AudioPlayer", &SpeakTranslationResult::AudioPlayer);
    type.Link("ButtonIcons", &SpeakTranslationResult::ButtonIcons);
    type.Link("TranslateText", &SpeakTranslationResult::TranslateText);
    type.Link("NormalTitleText", &SpeakTranslationResult::NormalTitleText);
    type.Link("FailedTitleText", &SpeakTranslationResult::FailedTitleText);
    type.Link("SaveButton", &SpeakTranslationResult::SaveButton);
    type.Link("AllTranslationResults", &SpeakTranslationResult::AllTranslationResults);
    type.Handler("OnCLickRepeat", &SpeakTranslationResult::OnCLickRepeat);
    type.Handler("OnClickSaveTranslation", &SpeakTranslationResult::OnClickSaveTranslation);
}

}  // namespace zembrio
