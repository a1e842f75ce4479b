/*
 * Decides which screen is showing and passes shared state between screens. Start picks the first
 * screen from the stored onboarding status, and later changes made here go through SetScreen.
 * Handlers store the mode or result first and then change the screen, because the screen being
 * shown may read that state at once. A save passes through SaveZembrio, which ties together the
 * menu, the clip store and the sound history.
 */
#include "Assets/Scripts/GameManager.h"

#include <optional>

#include "Assets/Scripts/AudioClipHelper.h"
#include "Assets/Scripts/CryTranslationResult.h"
#include "Assets/Scripts/Emoji.h"
#include "Assets/Scripts/Menu.h"
#include "Assets/Scripts/Onboarding.h"
#include "Assets/Scripts/Recognize.h"
#include "Assets/Scripts/SoundHistory.h"
#include "Assets/Scripts/Splash.h"
#include "Assets/Scripts/Translator.h"
#include "Engine/Audio.h"
#include "Engine/PreferenceStore.h"
#include "Engine/Registry.h"
#include "Engine/Runtime.h"

namespace zembrio {

namespace {
// The onboarding status is stored under this key; with another key, a status saved earlier would
// no longer be found.
constexpr const char* kOnboardingKey = "Onboarding";
}

GameManager* GameManager::Instance = nullptr;

std::string ToString(TranslatorMode mode) {
    switch (mode) {
        case TranslatorMode::Speak: return "Speak";
        case TranslatorMode::Cry: return "Cry";
    }
    // Reached only by a value outside the enum, which is named by its number: 5 gives "5".
    return std::to_string(static_cast<int>(mode));
}

GameManager::~GameManager() {
    // Clears the pointer only if it still refers to this object, so a newer instance stays
    // reachable.
    if (Instance == this) Instance = nullptr;
}

// Must run before the first SetScreen, because hiding the emoji board already uses Instance to
// stop the output.
void GameManager::Awake() { Instance = this; }

void GameManager::Start() {
    if (GetOnboardingStatus()) SetScreen(Menu);
    else SetScreen(SplashScreen);
}

void GameManager::SetScreen(Screen* screen) {
    const bool menuShown = screen == static_cast<Screen*>(Translator) || screen == static_cast<Screen*>(Emoji);
    if (MenuButton) MenuButton->SetActive(menuShown);
    // Hiding comes first because the target is normally in the list too and would otherwise be
    // hidden again. Reopening the current screen therefore runs its Hide and Show once more. A
    // screen missing from AllScreens is not hidden here, and a null target leaves no screen shown.
    for (Screen* s : AllScreens)
        if (s) s->Hide();
    if (screen) screen->Show();
}

Screen* GameManager::GetScreen(Screen* screen) const {
    for (Screen* s : AllScreens)
        if (s == screen) return s;
    return nullptr;
}

void GameManager::TryOpenOnboardingScreen() {
    if (GetOnboardingStatus()) SetScreen(Menu);
    else SetScreen(Onboarding);
}

void GameManager::OnClickSkipSplash() { SetScreen(Onboarding); }
void GameManager::OnClickMenu() { SetScreen(Menu); }
void GameManager::OpenMenuScreen() { SetScreen(Menu); }
// Keeps the current mode, unlike the two handlers below, which set it.
void GameManager::OpenTranslatorScreen() { SetScreen(Translator); }

void GameManager::OnClickOpenTranslatorScreen() {
    _translatorMode = TranslatorMode::Speak;
    SetScreen(Translator);
}

void GameManager::OnClickOpenCryAnalyzerScreen() {
    _translatorMode = TranslatorMode::Cry;
    SetScreen(Translator);
}

void GameManager::OnClickOpenScreen(Screen* screen) { SetScreen(screen); }

void GameManager::StartRecognize(ResultType resultType) {
    // Stored before any result screen opens, since CryTranslationResult::UpdateView reads it to
    // choose between result and failure.
    _recognizeResultType = resultType;
    SetScreen(Recognize);
}

void GameManager::OpenTranslationResultScreen() {
    switch (_translatorMode) {
        case TranslatorMode::Cry: SetScreen(CryTranslationResult); break;
        case TranslatorMode::Speak: SetScreen(SpeakTranslationResult); break;
    }
}

void GameManager::SaveZembrio(SoundClipPtr audioClip, std::string name) {
    // The menu has to open before the outcome is known: Menu::Show hides the failure notice, so
    // opening it afterwards would wipe out a notice just shown.
    SetScreen(Menu);
    // A name saved before gets a number, so that its recording is kept.
    std::optional<std::string> saved = AudioClipHelper::SaveNewClip(audioClip, name);
    // A refused write keeps nothing of the save and has said why in the log;
    // there is no recording to list, and the menu tells the user.
    if (!saved) {
        Menu->ShowSaveFailedNotice();
        return;
    }
    // The history gets the name actually used, not the one asked for: if "Cry=A.wav" is already
    // listed, the clip is stored and shown as "Cry=A=2.wav".
    SoundHistory->CreateNewItem(std::move(audioClip), std::move(*saved));
}

bool GameManager::GetOnboardingStatus() const { return Prefs().GetInt(kOnboardingKey) != 0; }

void GameManager::SetOnboardingStatus(bool status) { Prefs().SetInt(kOnboardingKey, status ? 1 : 0); }

// Whatever was sounding is cut off, since there is one shared output. The loop setting is left as
// it is; the emoji board controls it.
void GameManager::PlaySound(SoundClipPtr audioClip) {
    AudioSource->Stop();
    AudioSource->SetClip(std::move(audioClip));
    AudioSource->Play();
}

void GameManager::StopSound() { AudioSource->Stop(); }

// Only handlers that scene controls call are registered; operations such as StartRecognize are
// called from code through Instance.
ZEMBRIO_COMPONENT(GameManager) {
    type.Link("MenuButton", &GameManager::MenuButton);
    type.Link("AudioSource", &GameManager::AudioSource);
    type.Link("AllScreens", &GameManager::AllScreens);
    type.Link("SplashScreen", &GameManager::SplashScreen);
    type.Link("Onboarding", &GameManager::Onboarding);
    type.Link("Translator", &GameManager::Translator);
    type.Link("Recognize", &GameManager::Recognize);
    type.Link("SpeakTranslationResult", &GameManager::SpeakTranslationResult);
    type.Link("CryTranslationResult", &GameManager::CryTranslationResult);
    type.Link("Menu", &GameManager::Menu);
    type.Link("SoundHistory", &GameManager::SoundHistory);
    type.Link("Emoji", &GameManager::Emoji);
    type.Handler("OnClickSkipSplash", &GameManager::OnClickSkipSplash);
    type.Handler("OnClickMenu", &GameManager::OnClickMenu);
    type.Handler("OpenMenuScreen", &GameManager::OpenMenuScreen);
    type.Handler("OpenTranslatorScreen", &GameManager::OpenTranslatorScreen);
    type.Handler("OnClickOpenTranslatorScreen", &GameManager::OnClickOpenTranslatorScreen);
    type.Handler("OnClickOpenCryAnalyzerScreen", &GameManager::OnClickOpenCryAnalyzerScreen);
    type.Handler("OnClickOpenScreen", &GameManager::OnClickOpenScreen);
}

}  // namespace zembrio
