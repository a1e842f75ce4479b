/*
 * Shows the outcome of a cry recognition and saves the recording under the reason shown first.
 * Show goes through UpdateView, which reads the result type from GameManager and, for a voice, has
 * UpdateReasons draw the reasons and percentages. UpdateReasons only sets the bar's target; Update
 * then moves the bar frame by frame. A choice in the reason panel also passes through
 * UpdateReasons but keeps the percentages. Saving runs as a routine that ends in
 * GameManager::SaveZembrio.
 */
#include "Assets/Scripts/CryTranslationResult.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "Assets/Recorder/AudioPlayer.h"
#include "Assets/Scripts/AudioClipHelper.h"
#include "Assets/Scripts/GameManager.h"
#include "Engine/Audio.h"
#include "Engine/Registry.h"
#include "Engine/Runtime.h"
#include "Engine/Widgets.h"

namespace zembrio {

namespace {
// Each pair adds up to 100. UpdateReasons parses the first two characters of the first text as the
// bar's target, so that text must begin with two digits.
const std::array<std::pair<const char*, const char*>, 6> kPercentPairs = {{
    {"65% ", "35% "},
    {"70% ", "30% "},
    {"75% ", "25% "},
    {"80% ", "20% "},
    {"85% ", "15% "},
    {"90% ", "10% "},
}};
// The first reason is drawn again only this long after its last random draw.
constexpr auto kFirstReasonHold = std::chrono::minutes(5);
}  // namespace

void CryTranslationResult::Show() {
    Screen::Show();
    UpdateView();
}

void CryTranslationResult::UpdateView() {
    for (SceneObject* o : {CryResult, NormalTitleText, FailedTitleText, SaveButton, ChangeReasonButton, RepeatButton})
        o->SetActive(false);
    // A failed result returns before UpdateReasons, so no reasons are drawn and no draw sound
    // plays.
    if (GameManager::Instance->GetRecognizeResultType() == ResultType::Failed) {
        FailedTitleText->SetActive(true);
        RepeatButton->SetActive(true);
        return;
    }
    NormalTitleText->SetActive(true);
    CryResult->SetActive(true);
    ChangeReasonButton->SetActive(true);
    UpdateSaveButtonView(0);
    SaveButton->SetActive(true);
    UpdateReasons(true);
}

void CryTranslationResult::Update() {
    if (!_sliding) return;
    // The fill is checked before the step is added, so the bar can end up to one step past the
    // target: 0.64 of 0.65 with a 0.02 s frame becomes 0.655, and the next frame ends the slide.
    if (Slider->FillAmount() < _fillerValue) Slider->SetFillAmount(Slider->FillAmount() + DeltaTime() * _speed);
    else _sliding = false;
}

void CryTranslationResult::UpdateSaveButtonView(int index) { ShowOnly(ButtonIcons, static_cast<std::size_t>(index)); }

// With needRandom the percentages are drawn anew, and the first reason too once its hold has
// passed; without it both stay. The second reason is drawn on every call.
void CryTranslationResult::UpdateReasons(bool needRandom) {
    AudioSource->PlayOneShot(AudioClip);
    Slider->SetFillAmount(0);
    for (TextLabel* label : AllFirstReasons) label->Object().SetActive(false);
    for (TextLabel* label : AllSecondReasons) label->Object().SetActive(false);

    // These index both label lists, so each list needs at least three labels.
    std::vector<int> candidates = {0, 1, 2};
    const LocalDateTime now = Now();
    if (needRandom && lastUpdateReasonTime + kFirstReasonHold < now) {
        _firstIndex = candidates[static_cast<std::size_t>(RandomRange(0, 3))];
        lastUpdateReasonTime = now;
    }
    // Taking the first reason out keeps the two reasons different: with _firstIndex 1, {0, 2} is
    // left and the draw picks 0 or 2.
    candidates.erase(std::remove(candidates.begin(), candidates.end(), _firstIndex), candidates.end());
    const int secondIndex =
        candidates[static_cast<std::size_t>(RandomRange(0, static_cast<int>(candidates.size())))];

    TextLabel* first = AllFirstReasons[static_cast<std::size_t>(_firstIndex)];
    first->Object().SetActive(true);
    // Kept without the percentage, since SaveAudioClip builds the clip name from it.
    _firstReason = first->SourceText();
    AllSecondReasons[static_cast<std::size_t>(secondIndex)]->Object().SetActive(true);

    if (needRandom) {
        const auto& pair = kPercentPairs[static_cast<std::size_t>(RandomRange(0, 6))];
        _percents = {pair.first, pair.second};
    }
    // Built from each label's own text, so a label never gathers two percentages.
    for (TextLabel* label : AllFirstReasons) label->SetText(_percents.first + label->SourceText());
    for (TextLabel* label : AllSecondReasons) label->SetText(_percents.second + label->SourceText());

    // "70% " gives "70" and a target of 0.7. The size check covers a call before the first draw,
    // when the text is empty and std::stoi would throw.
    _fillerValue = _percents.first.size() >= 2 ? std::stoi(_percents.first.substr(0, 2)) / 100.0f : 0.0f;
    _sliding = true;
}

void CryTranslationResult::TryUpdateReasons() {
    if (lastUpdateReasonTime + std::chrono::minutes(1) < Now()) UpdateReasons(true);
}

void CryTranslationResult::OnCLickRepeat() { GameManager::Instance->OnClickOpenCryAnalyzerScreen(); }

void CryTranslationResult::OnClickCgangeReason() { ChangeReasonPanel->SetActive(true); }

void CryTranslationResult::OnClickSaveReason() {
    // The first ticked choice goes first; with none ticked the first reason stays.
    for (std::size_t i = 0; i < ReasonToggles.size(); ++i) {
        if (ReasonToggles[i]->IsOn()) {
            _firstIndex = static_cast<int>(i);
            break;
        }
    }
    ChangeReasonPanel->SetActive(false);
    UpdateReasons(false);
}

void CryTranslationResult::OnClickSaveTranslation() { StartRoutine(SaveAudioClip()); }

Routine CryTranslationResult::SaveAudioClip() {
    UpdateSaveButtonView(1);
    // Gives control back to the engine, so that the changed icon can appear before the save
    // starts.
    co_await WaitSeconds{0.001f};
    GameManager& game = *GameManager::Instance;
    const std::string name = AudioClipHelper::ClipName(ToString(game.GetTranslatorMode()), _firstReason);
    game.SaveClipFilePath(name);
    // Comes last because it opens the menu, which hides this screen. The clip may be stored under
    // a numbered form of this name.
    game.SaveZembrio(AudioPlayer->audioClip, name);
}

ZEMBRIO_COMPONENT(CryTranslationResult) {
    type.Link("AudioSource", &CryTranslationResult::AudioSource);
    type.Link("AudioClip", &CryTranslationResult::AudioClip);
    type.Link("AudioPlayer", &CryTranslationResult::AudioPlayer);
    type.Link("AllFirstReasons", &CryTranslationResult::AllFirstReasons);
    type.Link("AllSecondReasons", &CryTranslationResult::AllSecondReasons);
    type.Link("ChangeReasonPanel", &CryTranslationResult::ChangeReasonPanel);
    type.Link("ReasonToggles", &CryTranslationResult::ReasonToggles);
    type.Link("ButtonIcons", &CryTranslationResult::ButtonIcons);
    type.Link("NormalTitleText", &CryTranslationResult::NormalTitleText);
    type.Link("FailedTitleText", &CryTranslationResult::FailedTitleText);
    type.Link("CryResult", &CryTranslationResult::CryResult);
    type.Link("SaveButton", &CryTranslationResult::SaveButton);
    type.Link("ChangeReasonButton", &CryTranslationResult::ChangeReasonButton);
    type.Link("RepeatButton", &CryTranslationResult::RepeatButton);
    type.Link("Slider", &CryTranslationResult::Slider);
    type.Handler("OnCLickRepeat", &CryTranslationResult::OnCLickRepeat);
    type.Handler("OnClickCgangeReason", &CryTranslationResult::OnClickCgangeReason);
    type.Handler("OnClickSaveReason", &CryTranslationResult::OnClickSaveReason);
    type.Handler("OnClickSaveTranslation", &CryTranslationResult::OnClickSaveTranslation);
}

}  // namespace zembrio
