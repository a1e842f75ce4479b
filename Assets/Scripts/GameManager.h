#pragma once
// The app controller: the one object of the scene that holds every screen,
// performs every screen change, keeps the state that several screens share
// and owns the app-wide sound output. Other classes reach it only through
// GameManager::Instance.

#include <string>
#include <vector>

#include "Assets/Scripts/Screen.h"
#include "Assets/Scripts/SpeakTranslationResult.h"
#include "Engine/SoundClip.h"

namespace zembrio {

class SoundOutput;
class Splash;
class Onboarding;
class Translator;
class Recognize;
class CryTranslationResult;
class Menu;
class SoundHistory;
class Emoji;

enum class TranslatorMode : int { Speak = 0, Cry = 1 };

// "Speak" or "Cry": names a fresh recording and begins every saved clip name.
std::string ToString(TranslatorMode mode);

class GameManager : public Component {
public:
    // Scene settings.
    SceneObject* MenuButton = nullptr;
    SoundOutput* AudioSource = nullptr;
    std::vector<Screen*> AllScreens;
    zembrio::Splash* SplashScreen = nullptr;
    zembrio::Onboarding* Onboarding = nullptr;
    zembrio::Translator* Translator = nullptr;
    zembrio::Recognize* Recognize = nullptr;
    zembrio::SpeakTranslationResult* SpeakTranslationResult = nullptr;
    zembrio::CryTranslationResult* CryTranslationResult = nullptr;
    zembrio::Menu* Menu = nullptr;
    zembrio::SoundHistory* SoundHistory = nullptr;
    zembrio::Emoji* Emoji = nullptr;

    static GameManager* Instance;

    // Written and read by the emoji board.
    bool EmojiIsPlaying = false;

    ~GameManager() override;

    // Handlers bound to controls in the scene.
    void OnClickSkipSplash();
    void OnClickMenu();
    void OpenMenuScreen();
    void OpenTranslatorScreen();
    void OnClickOpenTranslatorScreen();
    void OnClickOpenCryAnalyzerScreen();
    void OnClickOpenScreen(Screen* screen);

    // Operations the other classes call.
    void StartRecognize(ResultType resultType);
    void OpenTranslationResultScreen();
    void SaveZembrio(SoundClipPtr audioClip, std::string name);
    TranslatorMode GetTranslatorMode() const { return _translatorMode; }
    void SetTranslatorMode(TranslatorMode mode) { _translatorMode = mode; }
    ResultType GetRecognizeResultType() const { return _recognizeResultType; }
    void SetResultType(ResultType resultType) { _recognizeResultType = resultType; }
    void SaveClipFilePath(std::string clipFilePath) { _clipFilePath = std::move(clipFilePath); }
    const std::string& GetClipFilePath() const { return _clipFilePath; }
    bool GetOnboardingStatus() const;
    void SetOnboardingStatus(bool status);
    void PlaySound(SoundClipPtr audioClip);
    void StopSound();

    void Awake() override;
    void Start() override;

private:
    // Every screen change: the menu button shows only on the translator and
    // emoji screens; every registered screen is hidden, then the target shown.
    void SetScreen(Screen* screen);
    Screen* GetScreen(Screen* screen) const;
    void TryOpenOnboardingScreen();

    TranslatorMode _translatorMode = TranslatorMode::Speak;
    ResultType _recognizeResultType = ResultType::Normal;
    std::string _clipFilePath;
};

}  // namespace zembrio
