#pragma once
// The settings screen: share the app, open its store page, the privacy
// policy and the terms of use, and rate the app in a feedback panel. Every
// action is a handler bound to a control of the screen in the scene.
//
// Sharing on Android hands a text to the system's chooser through the
// bridge and then waits for the app to get its focus back; a share tap
// while that runs does nothing. Rating 4 or more opens the store's page of
// the app; a lower rating shows a checkmark for a second.

#include <string>
#include <vector>

#include "Assets/Scripts/Screen.h"
#include "Engine/Routine.h"

namespace zembrio {

class Toggle;
class Button;

class Settings : public Screen {
public:
    static constexpr const char* kShareTextPrefix = "Get Zembrio from this link: ";
    static constexpr const char* kShareSubject = "Zembrio";
    static constexpr const char* kShareType = "text/plain";
    static constexpr const char* kChooserTitle = "Share your high score";
    static constexpr const char* kGooglePlayRatePrefix = "market://details?id=";
    static constexpr const char* kAppStoreRatePrefix = "itms-apps://apps.apple.com/app/";
    static constexpr int kHighRating = 4;
    static constexpr float kCheckmarkSeconds = 1.0f;

    std::string AppStoreLink;
    std::string GooglePlayLink;
    std::string PrivacyPolicyLink;
    std::string AndroidID;
    std::string AppleID;
    std::string TermOfUse;
    SceneObject* FeedbackPanel = nullptr;
    std::vector<Toggle*> Stars;  // in rating order: Stars[i] stands for i + 1
    Button* ContinueButton = nullptr;
    SceneObject* Checkmark = nullptr;
    bool isFocus = false;       // the app's focus as last reported
    bool isProcessing = false;  // an Android share is under way

    // Sharing and links.
    void OnClickShareButton();
    void OnClickShareButton2();
    void OnClickPolicyButton();
    void OnClickTermOfUseButton();
    Routine ShareTextInAnroid();

    // Feedback panel.
    void OpenFeedbackPanel();
    void CloseFeedbackPanel();
    void OnClickStar(int index);
    void OnClickContinueFeedback();

    void OnApplicationFocus(bool hasFocus) override { isFocus = hasFocus; }
    // Hiding the screen stops a share that waits for the focus; the guard
    // must not outlive it, or sharing would stay blocked for the whole run.
    void OnDisable() override { isProcessing = false; }

private:
    void ShareTextAndroid();
    void OnRateButtonClick();
    Routine ShowCheckmark();
    void SetStars(int lastOn);

    int _rate = 0;  // the rating of the last star tapped
};

}  // namespace zembrio
