// The settings screen's share and link controls through the shipped scene,
// on each platform; the Android share through a recording fake of the
// bridge, and its guard against a second share while one is under way.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Assets/Scripts/Settings.h"
#include "Engine/PreferenceStore.h"
#include "Engine/System.h"
#include "Tests/AppFixture.h"

namespace zembrio::testing {
namespace {

// Drives the settings screen by taps and checks what reaches the fake system: opened links, log
// entries and the calls recorded by the bridge. Each test sets the platform, empties the records
// where it needs a fresh count, taps, and then reads the records back. Shares are counted over
// everything recorded since the last emptying, so the order of emptying and tapping matters. Focus
// changes are delivered by hand, because an Android share that has started blocks the next one
// until focus is held, the screen is left, or a bridge call fails.
class SettingsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        StartOn("Menu/SettingsButton", "Settings");
    }
    // Gives the live component, so a link assigned through it is what the next tap uses.
    Settings& Screen() { return Component<Settings>("Settings"); }
    std::vector<RecordingBridge::CallRecord>& Calls() { return Backend().system.bridge.calls; }
    // Each share starts by taking the intent class.
    long Shares() {
        // Counts attempts, including failed ones: a share that fails at call 0 followed by a
        // complete one leaves 1 + 12 records, two of them FindClass, so the result is 2.
        return std::count_if(Calls().begin(), Calls().end(), [](auto& c) { return c.what == "FindClass"; });
    }
    // The extra frame gives a waiting share the chance to notice the new focus before the test
    // goes on.
    void Focus(bool hasFocus) {
        Host().GetApp().Focus(hasFocus);
        Frames(1);
    }
    // Goes out to the menu and back without any focus change, so only the visit itself can end a
    // pending share.
    void Leave() {
        Tap("Settings/BackButton");
        ASSERT_TRUE(Shown("Menu"));
        Tap("Menu/SettingsButton");
        ASSERT_TRUE(Shown("Settings"));
    }
};

TEST_F(SettingsTest, EveryControlOnEveryPlatform) {
    struct Case {
        RuntimePlatform platform;
        std::string control;
        std::string link;  // "" when none is opened
        bool shares;
    };
    const Settings& s = Screen();
    // Only the Android share button goes through the bridge. On iPhone the same button opens the
    // store page, and on the remaining platform both the share and the store button do nothing.
    const std::vector<Case> cases = {
        {RuntimePlatform::Other, "Settings/ShareButton", "", false},
        {RuntimePlatform::Other, "Settings/StoreButton", "", false},
        {RuntimePlatform::Other, "Settings/PolicyButton", s.PrivacyPolicyLink, false},
        {RuntimePlatform::Other, "Settings/TermsButton", s.TermOfUse, false},
        {RuntimePlatform::IPhone, "Settings/ShareButton", s.AppStoreLink, false},
        {RuntimePlatform::IPhone, "Settings/StoreButton", s.AppStoreLink, false},
        {RuntimePlatform::IPhone, "Settings/PolicyButton", s.PrivacyPolicyLink, false},
        {RuntimePlatform::IPhone, "Settings/TermsButton", s.TermOfUse, false},
        {RuntimePlatform::Android, "Settings/ShareButton", "", true},
        {RuntimePlatform::Android, "Settings/StoreButton", s.GooglePlayLink, false},
        {RuntimePlatform::Android, "Settings/PolicyButton", s.PrivacyPolicyLink, false},
        {RuntimePlatform::Android, "Settings/TermsButton", s.TermOfUse, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control + " on platform " + std::to_string(static_cast<int>(c.platform)));
        Backend().system.platform = c.platform;
        Backend().system.links.clear();
        Calls().clear();
        Focus(true);  // lets an Android share end at once
        const auto logs = Backend().system.logs;
        Tap(c.control);
        Frames(1);
        // Comparing with a one-element list also catches a link opened twice.
        if (c.link.empty()) EXPECT_TRUE(Backend().system.links.empty());
        else EXPECT_EQ(Backend().system.links, std::vector<std::string>{c.link});
        EXPECT_EQ(Shares(), c.shares ? 1 : 0);
        EXPECT_TRUE(Shown("Settings"));
        EXPECT_EQ(Backend().system.logs, logs);  // nothing is reported, also where nothing happens
    }
}

TEST_F(SettingsTest, TheStorePagesAndTheRatingPagesNameTheSameApp) {
    const Settings& s = Screen();
    EXPECT_EQ(s.GooglePlayLink, "https://play.google.com/store/apps/details?id=" + s.AndroidID);
    EXPECT_EQ(s.AppStoreLink, "https://apps.apple.com/app/" + s.AppleID);
}

TEST_F(SettingsTest, AndroidShareBuildsTheChooserThroughTheBridgeInOrder) {
    using Call = RecordingBridge::CallRecord;
    const std::string intent = "android.content.Intent";
    const std::string ref = "<android.content.Intent>";
    // The list holds copies, so overwriting the component's link inside the loop leaves the second
    // round's value alone. With an empty link the share must still run, its text ending right
    // after the colon and space.
    for (const std::string& link : {Screen().GooglePlayLink, std::string()}) {
        SCOPED_TRACE("link '" + link + "'");
        Screen().GooglePlayLink = link;
        Backend().system.platform = RuntimePlatform::Android;
        Calls().clear();
        // Ends the share left over from the round before, which would otherwise block this tap.
        Focus(true);
        Tap("Settings/ShareButton");
        Frames(1);
        const std::vector<Call> expected = {
            {"FindClass", intent, "", {}},
            {"NewObject", intent, "", {}},
            {"GetStaticField", intent, "ACTION_SEND", {}},
            {"Call", intent, "setAction", {intent + ".ACTION_SEND"}},
            {"Call", intent, "setType", {"text/plain"}},
            {"GetStaticField", intent, "EXTRA_SUBJECT", {}},
            {"Call", intent, "putExtra", {intent + ".EXTRA_SUBJECT", "Zembrio"}},
            {"GetStaticField", intent, "EXTRA_TEXT", {}},
            {"Call", intent, "putExtra", {intent + ".EXTRA_TEXT", "Get Zembrio from this link: " + link}},
            {"CurrentActivity", "", "", {}},
            {"CallStatic", intent, "createChooser", {ref, "Share your high score"}},
            {"Call", "android.app.Activity", "startActivity", {ref}},
        };
        // Stops here on a different count, since the loop below indexes both lists by the same i.
        ASSERT_EQ(Calls().size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE("call " + std::to_string(i));
            EXPECT_EQ(Calls()[i].what, expected[i].what);
            EXPECT_EQ(Calls()[i].target, expected[i].target);
            EXPECT_EQ(Calls()[i].name, expected[i].name);
            EXPECT_EQ(Calls()[i].args, expected[i].args);
        }
        EXPECT_TRUE(Backend().system.links.empty());
    }
}

TEST_F(SettingsTest, ASecondShareWaitsUntilTheAppHasItsFocusBack) {
    Backend().system.platform = RuntimePlatform::Android;
    // No focus change has reached the screen yet: the share waits for the
    // focus gain that follows the chooser.
    Tap("Settings/ShareButton");
    EXPECT_EQ(Shares(), 1);
    // Time alone must not release the guard.
    Wait(2.0f);
    Tap("Settings/ShareButton");
    EXPECT_EQ(Shares(), 1);
    // Losing the focus does not release it either; only the gain at the next step does.
    Focus(false);  // the chooser takes the focus
    Tap("Settings/ShareButton");
    EXPECT_EQ(Shares(), 1);
    Focus(true);  // the user comes back
    Tap("Settings/ShareButton");
    EXPECT_EQ(Shares(), 2);

    // With the focus already held, the wait ends at its first test.
    Frames(1);
    Tap("Settings/ShareButton");
    EXPECT_EQ(Shares(), 3);
}

TEST_F(SettingsTest, LeavingTheScreenDuringAShareLetsTheNextVisitShareAgain) {
    Backend().system.platform = RuntimePlatform::Android;
    Tap("Settings/ShareButton");
    EXPECT_EQ(Shares(), 1);
    Leave();
    Tap("Settings/ShareButton");
    EXPECT_EQ(Shares(), 2);
}

TEST_F(SettingsTest, AFailingBridgeCallEndsTheShareAndTheNextTapSharesAgain) {
    Backend().system.platform = RuntimePlatform::Android;
    // The numbers are positions in the twelve-call sequence of a complete share, from FindClass at
    // 0 to startActivity at 11, and cover each kind of call at least once.
    for (int failAt : {0, 1, 2, 3, 6, 9, 10, 11}) {
        SCOPED_TRACE("call " + std::to_string(failAt) + " fails");
        Calls().clear();
        Backend().system.bridge.failAtCall = failAt;
        Tap("Settings/ShareButton");
        // Nothing is asked of the system after the failing call.
        EXPECT_EQ(Calls().size(), static_cast<std::size_t>(failAt + 1));
        // No call has position -1, so the next share runs to its end.
        Backend().system.bridge.failAtCall = -1;
        Frames(1);
        Tap("Settings/ShareButton");
        // One from the failed attempt and one from the complete share.
        EXPECT_EQ(Shares(), 2);
        EXPECT_EQ(Calls().back().name, "startActivity");
        Focus(true);  // ends the successful share
        // Takes the focus away again, so in the next round a failed share cannot end merely
        // because the focus is held.
        Focus(false);
    }
}

}  // namespace
}  // namespace zembrio::testing
