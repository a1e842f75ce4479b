/*
 * Turns taps on the settings screen into calls on the system object, choosing by platform where
 * the stores differ. The Android share is a routine that calls Java through the bridge, with
 * isProcessing held for as long as it runs. The feedback panel goes from OpenFeedbackPanel through
 * OnClickStar, which sets the rating and enables Continue, to OnClickContinueFeedback, which picks
 * the store or the checkmark. CloseFeedbackPanel ends both ways.
 */
#include "Assets/Scripts/Settings.h"

#include <optional>

#include "Engine/Registry.h"
#include "Engine/Runtime.h"
#include "Engine/System.h"
#include "Engine/Widgets.h"

namespace zembrio {

// ------------------------------------------------------------ sharing, links

void Settings::OnClickShareButton() {
    // Only Android gets the chooser with a text; an iPhone opens the store link directly, and any
    // other platform does nothing.
    switch (System().Platform()) {
        case RuntimePlatform::Android: ShareTextAndroid(); break;
        case RuntimePlatform::IPhone: System().OpenURL(AppStoreLink); break;
        case RuntimePlatform::Other: break;
    }
}

// Unlike the first share button, this one opens a store link on Android too, so it neither reads
// nor sets isProcessing.
void Settings::OnClickShareButton2() {
    switch (System().Platform()) {
        case RuntimePlatform::IPhone: System().OpenURL(AppStoreLink); break;
        case RuntimePlatform::Android: System().OpenURL(GooglePlayLink); break;
        case RuntimePlatform::Other: break;
    }
}

void Settings::OnClickPolicyButton() { System().OpenURL(PrivacyPolicyLink); }

void Settings::OnClickTermOfUseButton() { System().OpenURL(TermOfUse); }

void Settings::ShareTextAndroid() {
    if (!isProcessing) StartRoutine(ShareTextInAnroid());
}

Routine Settings::ShareTextInAnroid() {
    // Built outside the lambda, which captures it by reference; the lambda is called on the spot,
    // so the string outlives each use.
    const std::string shareText = kShareTextPrefix + GooglePlayLink;
    isProcessing = true;

    // The chooser intent, built step by step; any failing call ends the
    // share at once, since no chooser will take the focus away and give it
    // back.
    auto chooser = [&]() -> std::optional<BridgeValue> {
        AndroidBridge* bridge = System().Bridge();
        if (!bridge) return std::nullopt;
        const auto intentClass = bridge->FindClass("android.content.Intent");
        if (!intentClass) return std::nullopt;
        const auto intent = bridge->NewObject("android.content.Intent", {});
        if (!intent) return std::nullopt;
        const auto actionSend = bridge->GetStaticField(*intentClass, "ACTION_SEND");
        // The constant's value is read from the Java class, and both the lookup and the call must
        // succeed before the next step.
        if (!actionSend || !bridge->Call(*intent, "setAction", {*actionSend})) return std::nullopt;
        if (!bridge->Call(*intent, "setType", {std::string(kShareType)})) return std::nullopt;
        const auto extraSubject = bridge->GetStaticField(*intentClass, "EXTRA_SUBJECT");
        if (!extraSubject || !bridge->Call(*intent, "putExtra", {*extraSubject, std::string(kShareSubject)}))
            return std::nullopt;
        const auto extraText = bridge->GetStaticField(*intentClass, "EXTRA_TEXT");
        if (!extraText || !bridge->Call(*intent, "putExtra", {*extraText, shareText})) return std::nullopt;
        const auto activity = bridge->CurrentActivity();
        if (!activity) return std::nullopt;
        const auto chooserIntent =
            bridge->CallStatic(*intentClass, "createChooser", {*intent, std::string(kChooserTitle)});
        // The result is passed on to startActivity as an object, so a value of another kind ends
        // the share just as an empty one does.
        if (!chooserIntent || !std::holds_alternative<BridgeRef>(*chooserIntent)) return std::nullopt;
        if (!bridge->Call(*activity, "startActivity", {*chooserIntent})) return std::nullopt;
        return chooserIntent;
    }();
    if (!chooser) {
        // This exit never reaches the reset after the wait. Without clearing the guard here, a
        // failed share would block further taps until the screen is disabled.
        isProcessing = false;
        co_return;
    }

    co_await WaitUntil{[this] { return isFocus; }};
    isProcessing = false;
}

// ------------------------------------------------------------ feedback panel

void Settings::OpenFeedbackPanel() {
    FeedbackPanel->SetActive(true);
    // _rate still holds the rating of an earlier opening. Continue stays disabled until
    // OnClickStar has written a new one, so the old value isn't used.
    ContinueButton->interactable = false;
    SetStars(-1);
    // ShowCheckmark leaves the button hidden and the checkmark shown; both are put back here for
    // the next opening.
    ContinueButton->Object().SetActive(true);
    Checkmark->SetActive(false);
}

void Settings::CloseFeedbackPanel() {
    FeedbackPanel->SetActive(false);
    SetStars(-1);
}

void Settings::OnClickStar(int index) {
    ContinueButton->interactable = true;
    // The index counts from 0: a tap on the fourth star passes 3 and gives a rating of 4, which is
    // enough for the store page.
    _rate = index + 1;
    SetStars(index);
}

void Settings::SetStars(int lastOn) {
    // Lights the stars up to lastOn: 2 lights the first three, -1 none. The cast to int matters,
    // as an unsigned comparison would turn -1 into a huge number and light them all. The setter
    // without notification keeps these changes from raising the toggles' own change events.
    for (std::size_t i = 0; i < Stars.size(); ++i)
        Stars[i]->SetIsOnWithoutNotify(static_cast<int>(i) <= lastOn);
}

void Settings::OnClickContinueFeedback() {
    // Ratings 1 to 3 leave the panel open for the checkmark, whose routine closes it later; from 4
    // up it closes at once.
    if (_rate < kHighRating) {
        StartRoutine(ShowCheckmark());
    } else {
        OnRateButtonClick();
        CloseFeedbackPanel();
    }
}

void Settings::OnRateButtonClick() {
    // On other platforms no page opens, yet the caller still closes the panel.
    switch (System().Platform()) {
        case RuntimePlatform::Android: System().OpenURL(kGooglePlayRatePrefix + AndroidID); break;
        case RuntimePlatform::IPhone: System().OpenURL(kAppStoreRatePrefix + AppleID); break;
        case RuntimePlatform::Other: break;
    }
}

Routine Settings::ShowCheckmark() {
    // With the button gone, Continue can't be tapped again during the wait and start a second
    // routine.
    ContinueButton->Object().SetActive(false);
    Checkmark->SetActive(true);
    co_await WaitSeconds{kCheckmarkSeconds};
    CloseFeedbackPanel();
}

// isFocus and isProcessing are not registered although they are public: code sets them during the
// run, and they are no scene settings.
ZEMBRIO_COMPONENT(Settings) {
    type.Field("AppStoreLink", &Settings::AppStoreLink);
    type.Field("GooglePlayLink", &Settings::GooglePlayLink);
    type.Field("PrivacyPolicyLink", &Settings::PrivacyPolicyLink);
    type.Field("AndroidID", &Settings::AndroidID);
    type.Field("AppleID", &Settings::AppleID);
    type.Field("TermOfUse", &Settings::TermOfUse);
    type.Link("FeedbackPanel", &Settings::FeedbackPanel);
    type.Link("Stars", &Settings::Stars);
    type.Link("ContinueButton", &Settings::ContinueButton);
    type.Link("Checkmark", &Settings::Checkmark);
    type.Handler("OnClickShareButton", &Settings::OnClickShareButton);
    type.Handler("OnClickShareButton2", &Settings::OnClickShareButton2);
    type.Handler("OnClickPolicyButton", &Settings::OnClickPolicyButton);
    type.Handler("OnClickTermOfUseButton", &Settings::OnClickTermOfUseButton);
    type.Handler("OpenFeedbackPanel", &Settings::OpenFeedbackPanel);
    type.Handler("CloseFeedbackPanel", &Settings::CloseFeedbackPanel);
    type.Handler("OnClickStar", &Settings::OnClickStar);
    type.Handler("OnClickContinueFeedback", &Settings::OnClickContinueFeedback);
}

}  // namespace zembrio
